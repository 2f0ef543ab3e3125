// The full-screen page on the monitor's own mode: placement, point mapping, changed areas and
// the scaled copy. Only the changed areas of a frame are scaled and sent to the display, so a
// block stepping down costs a few squares' worth of pixels, not the whole monitor.
#include "detail/PageScaler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Rows compared together when looking for changes: small enough that a falling block and the
// score make separate areas, large enough that a full frame stays a few dozen rectangles.
constexpr int BandRows = 16;

Uint32* RowOf(SDL_Surface* Surface, int Y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(Surface->pixels) +
                                   static_cast<std::ptrdiff_t>(Y) * Surface->pitch);
}

// P weighted by Weight (0 to 256) and Q by the rest, two 8-bit channels at a time.
inline Uint32 Mix(Uint32 P, Uint32 Q, Uint32 Weight) {
  if (Weight >= 256) return P;
  const Uint32 Rest = 256 - Weight;
  const Uint32 Low = (((P & 0x00FF00FFu) * Weight + (Q & 0x00FF00FFu) * Rest) >> 8) & 0x00FF00FFu;
  const Uint32 High = (((P >> 8) & 0x00FF00FFu) * Weight + ((Q >> 8) & 0x00FF00FFu) * Rest) & 0xFF00FF00u;
  return Low | High;
}

// One output pixel along an axis: the two page pixels it takes and the weight of the first.
struct TTap {
  int First = 0;
  int Second = 0;
  Uint32 Weight = 256;
};

// Output pixel Out of an axis of OutSize pixels showing PageSize page pixels.
TTap TapAt(int Out, int OutSize, int PageSize) {
  const std::int64_t N = PageSize;
  const std::int64_t M = OutSize;
  TTap Tap;
  if (M >= N) {
    // Enlarged: the footprint [Out * N / M, (Out + 1) * N / M) spans one page pixel or the
    // border of two; the weight is the share of the footprint on the first.
    const std::int64_t Start = Out * N;
    const auto First = static_cast<int>(Start / M);
    const std::int64_t Border = (First + 1) * M;
    Tap.First = First;
    Tap.Second = First;
    if ((Out + 1) * N > Border && First + 1 < PageSize) {
      Tap.Second = First + 1;
      Tap.Weight = static_cast<Uint32>(((Border - Start) * 256 + N / 2) / N);
    }
    return Tap;
  }
  // Reduced (a mode taller or wider than the monitor): the two pixels around the footprint's
  // centre, blended by distance.
  const std::int64_t Centre = ((2 * Out + 1) * N * 256 - M * 256) / (2 * M);  // in 1/256 pixels
  const auto First = static_cast<int>(std::clamp<std::int64_t>(Centre >> 8, 0, N - 1));
  Tap.First = First;
  Tap.Second = std::min(First + 1, PageSize - 1);
  Tap.Weight = 256 - static_cast<Uint32>(std::clamp<std::int64_t>(Centre - First * 256, 0, 256));
  return Tap;
}

// The output pixels [Low, High) of an axis that read page pixels [Start, End).
void OutputSpan(int Start, int End, int OutSize, int PageSize, int& Low, int& High) {
  const std::int64_t N = PageSize;
  const std::int64_t M = OutSize;
  // One pixel more on each side covers the blended borders either way.
  Low = static_cast<int>(std::max<std::int64_t>(0, Start * M / N - 1));
  High = static_cast<int>(std::min<std::int64_t>(M, (End * M + N - 1) / N + 1));
}

SDL_Rect ScaleWhole(SDL_Surface* Page, const SDL_Rect& Area, SDL_Surface* Output, const TPagePlacement& P) {
  const int K = P.Factor;
  const SDL_Rect Dest{P.Shown.x + Area.x * K, P.Shown.y + Area.y * K, Area.w * K, Area.h * K};
  const std::size_t RowBytes = static_cast<std::size_t>(Dest.w) * 4;
  for (int Y = 0; Y < Area.h; ++Y) {
    const Uint32* Source = RowOf(Page, Area.y + Y) + Area.x;
    Uint32* First = RowOf(Output, Dest.y + Y * K) + Dest.x;
    Uint32* To = First;
    for (int X = 0; X < Area.w; ++X) {
      const Uint32 Value = Source[X];
      for (int Repeat = 0; Repeat < K; ++Repeat) *To++ = Value;
    }
    for (int Repeat = 1; Repeat < K; ++Repeat)
      std::memcpy(RowOf(Output, Dest.y + Y * K + Repeat) + Dest.x, First, RowBytes);
  }
  return Dest;
}

SDL_Rect ScaleFitted(SDL_Surface* Page, const SDL_Rect& Area, SDL_Surface* Output, const TPagePlacement& P) {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
  OutputSpan(Area.x, Area.x + Area.w, P.Shown.w, Page->w, Left, Right);
  OutputSpan(Area.y, Area.y + Area.h, P.Shown.h, Page->h, Top, Bottom);
  if (Right <= Left || Bottom <= Top) return SDL_Rect{0, 0, 0, 0};
  const auto Width = static_cast<std::size_t>(Right - Left);
  std::vector<TTap> Columns(Width);
  for (int X = Left; X < Right; ++X) Columns[static_cast<std::size_t>(X - Left)] = TapAt(X, P.Shown.w, Page->w);

  // Page rows scaled across, two kept: consecutive output rows mostly read the same pair.
  std::vector<Uint32> Scaled[2] = {std::vector<Uint32>(Width), std::vector<Uint32>(Width)};
  int ScaledRow[2] = {-1, -1};
  auto Across = [&](int PageY, int Keep) -> const Uint32* {
    for (int Slot = 0; Slot < 2; ++Slot)
      if (ScaledRow[Slot] == PageY) return Scaled[Slot].data();
    const int Slot = ScaledRow[0] == Keep ? 1 : 0;
    const Uint32* Source = RowOf(Page, PageY);
    Uint32* To = Scaled[Slot].data();
    for (std::size_t X = 0; X < Width; ++X) {
      const TTap& Tap = Columns[X];
      To[X] = Mix(Source[Tap.First], Source[Tap.Second], Tap.Weight);
    }
    ScaledRow[Slot] = PageY;
    return To;
  };

  for (int Y = Top; Y < Bottom; ++Y) {
    const TTap Tap = TapAt(Y, P.Shown.h, Page->h);
    Uint32* To = RowOf(Output, P.Shown.y + Y) + P.Shown.x + Left;
    const Uint32* Upper = Across(Tap.First, Tap.Second);
    if (Tap.Second == Tap.First || Tap.Weight >= 256) {
      std::memcpy(To, Upper, Width * 4);
      continue;
    }
    const Uint32* Lower = Across(Tap.Second, Tap.First);
    for (std::size_t X = 0; X < Width; ++X) To[X] = Mix(Upper[X], Lower[X], Tap.Weight);
  }
  return SDL_Rect{P.Shown.x + Left, P.Shown.y + Top, Right - Left, Bottom - Top};
}

}  // namespace

TPagePlacement PlacePage(int OutputWidth, int OutputHeight, int PageWidth, int PageHeight) {
  TPagePlacement Placement;
  if (PageWidth < 1 || PageHeight < 1 || OutputWidth < 1 || OutputHeight < 1) {
    Placement.Shown = SDL_Rect{0, 0, std::max(OutputWidth, 0), std::max(OutputHeight, 0)};
    return Placement;
  }
  const int Whole = std::min(OutputWidth / PageWidth, OutputHeight / PageHeight);
  // The whole factor keeps at least 4/5 of the fitted size when 5 * Whole reaches 4 times the
  // fitted factor, min(OutputWidth / PageWidth, OutputHeight / PageHeight).
  const bool KeepsEnough =
      Whole >= 1 && (5LL * Whole * PageWidth >= 4LL * OutputWidth || 5LL * Whole * PageHeight >= 4LL * OutputHeight);
  int Width = 0, Height = 0;
  if (KeepsEnough) {
    Placement.Factor = Whole;
    Width = Whole * PageWidth;
    Height = Whole * PageHeight;
  } else {
    Width = OutputWidth;
    Height = static_cast<int>(static_cast<long long>(OutputWidth) * PageHeight / PageWidth);
    if (Height > OutputHeight) {
      Height = OutputHeight;
      Width = static_cast<int>(static_cast<long long>(OutputHeight) * PageWidth / PageHeight);
    }
    Width = std::max(Width, 1);
    Height = std::max(Height, 1);
  }
  Placement.Shown = SDL_Rect{(OutputWidth - Width) / 2, (OutputHeight - Height) / 2, Width, Height};
  return Placement;
}

bool OutputToPage(const TPagePlacement& Placement, int PageWidth, int PageHeight, int X, int Y, int& PageX,
                  int& PageY) {
  const SDL_Rect& S = Placement.Shown;
  if (S.w < 1 || S.h < 1 || X < S.x || Y < S.y || X >= S.x + S.w || Y >= S.y + S.h) return false;
  PageX = static_cast<int>(static_cast<long long>(X - S.x) * PageWidth / S.w);
  PageY = static_cast<int>(static_cast<long long>(Y - S.y) * PageHeight / S.h);
  return true;
}

std::vector<SDL_Rect> ChangedAreas(SDL_Surface* Page, SDL_Surface* Before) {
  std::vector<SDL_Rect> Areas;
  if (Page == nullptr || Before == nullptr || Page->w != Before->w || Page->h != Before->h) return Areas;
  const int Width = Page->w;
  const auto RowBytes = static_cast<std::size_t>(Width) * 4;
  for (int Top = 0; Top < Page->h; Top += BandRows) {
    const int Bottom = std::min(Top + BandRows, Page->h);
    int Left = Width, Right = 0;
    for (int Y = Top; Y < Bottom; ++Y) {
      const Uint32* Now = RowOf(Page, Y);
      const Uint32* Then = RowOf(Before, Y);
      if (std::memcmp(Now, Then, RowBytes) == 0) continue;
      int First = 0;
      while (First < Left && Now[First] == Then[First]) ++First;
      int Last = Width;
      while (Last > std::max(Right, First + 1) && Now[Last - 1] == Then[Last - 1]) --Last;
      Left = std::min(Left, First);
      Right = std::max(Right, Last);
    }
    if (Right <= Left) continue;
    const SDL_Rect Band{Left, Top, Right - Left, Bottom - Top};
    if (!Areas.empty()) {
      SDL_Rect& Above = Areas.back();
      const bool Adjacent = Above.y + Above.h == Top;
      const bool Overlap = Above.x < Band.x + Band.w && Band.x < Above.x + Above.w;
      if (Adjacent && Overlap) {
        const int NewLeft = std::min(Above.x, Band.x);
        const int NewRight = std::max(Above.x + Above.w, Band.x + Band.w);
        Above = SDL_Rect{NewLeft, Above.y, NewRight - NewLeft, Above.h + Band.h};
        continue;
      }
    }
    Areas.push_back(Band);
  }
  return Areas;
}

SDL_Rect ScalePageArea(SDL_Surface* Page, const SDL_Rect& Area, SDL_Surface* Output, const TPagePlacement& Placement) {
  if (Page == nullptr || Output == nullptr || Page->format->BytesPerPixel != 4 || Output->format->BytesPerPixel != 4)
    return SDL_Rect{0, 0, 0, 0};
  // The part of the area on the page, and a picture that lies wholly on the output.
  SDL_Rect Clipped{};
  const SDL_Rect Whole{0, 0, Page->w, Page->h};
  if (SDL_IntersectRect(&Area, &Whole, &Clipped) == SDL_FALSE) return SDL_Rect{0, 0, 0, 0};
  const SDL_Rect& S = Placement.Shown;
  if (S.x < 0 || S.y < 0 || S.w < 1 || S.h < 1 || S.x + S.w > Output->w || S.y + S.h > Output->h)
    return SDL_Rect{0, 0, 0, 0};
  const bool Locked = SDL_MUSTLOCK(Output) && SDL_LockSurface(Output) == 0;
  const SDL_Rect Written =
      Placement.Factor >= 1 && S.w == Page->w * Placement.Factor && S.h == Page->h * Placement.Factor
          ? ScaleWhole(Page, Clipped, Output, Placement)
          : ScaleFitted(Page, Clipped, Output, Placement);
  if (Locked) SDL_UnlockSurface(Output);
  return Written;
}
