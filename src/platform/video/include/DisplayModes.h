// The choice of a full-screen display mode from the modes the display offers.
#pragma once

#include <optional>
#include <span>

struct TDisplayMode {
  int Width = 0;
  int Height = 0;
  int BitCount = 0;
  friend bool operator==(const TDisplayMode&, const TDisplayMode&) = default;
};

// The exact size when offered; else the smallest mode (by width, then height) at least
// as large in both directions with the same proportion when FixedRatio; else the
// smallest at least as large of any proportion; nothing when none is. Modern displays
// offer no 8-bit modes, so the bit count is not matched.
std::optional<TDisplayMode> ChooseDisplayMode(const TDisplayMode& Requested, std::span<const TDisplayMode> Offered,
                                              bool FixedRatio);
