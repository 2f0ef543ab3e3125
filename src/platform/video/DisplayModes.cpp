// The full-screen display mode: the requested one, or the nearest larger one the display offers.
#include "DisplayModes.h"

#include <optional>
#include <span>
#include <tuple>

namespace {

bool Covers(const TDisplayMode& Mode, const TDisplayMode& Requested) {
  return Mode.Width >= Requested.Width && Mode.Height >= Requested.Height;
}

bool SameProportion(const TDisplayMode& Mode, const TDisplayMode& Requested) {
  return static_cast<long long>(Mode.Width) * Requested.Height == static_cast<long long>(Mode.Height) * Requested.Width;
}

// Smaller by width, then height; between modes of one size the one with the requested bit count
// wins, and otherwise the one the display lists first (its preferred depth).
bool Better(const TDisplayMode& Candidate, const TDisplayMode& Best, const TDisplayMode& Requested) {
  const auto Key = [&Requested](const TDisplayMode& Mode) {
    return std::make_tuple(Mode.Width, Mode.Height, Mode.BitCount == Requested.BitCount ? 0 : 1);
  };
  return Key(Candidate) < Key(Best);
}

template <typename Accept>
std::optional<TDisplayMode> Smallest(const TDisplayMode& Requested, std::span<const TDisplayMode> Offered,
                                     Accept Accepts) {
  std::optional<TDisplayMode> Best;
  for (const TDisplayMode& Mode : Offered)
    if (Accepts(Mode) && (!Best || Better(Mode, *Best, Requested))) Best = Mode;
  return Best;
}

}  // namespace

std::optional<TDisplayMode> ChooseDisplayMode(const TDisplayMode& Requested, std::span<const TDisplayMode> Offered,
                                              bool FixedRatio) {
  if (auto Exact = Smallest(Requested, Offered, [&](const TDisplayMode& Mode) {
        return Mode.Width == Requested.Width && Mode.Height == Requested.Height;
      }))
    return Exact;
  if (FixedRatio) {
    if (auto Proportional = Smallest(Requested, Offered, [&](const TDisplayMode& Mode) {
          return Covers(Mode, Requested) && SameProportion(Mode, Requested);
        }))
      return Proportional;
  }
  return Smallest(Requested, Offered, [&](const TDisplayMode& Mode) { return Covers(Mode, Requested); });
}
