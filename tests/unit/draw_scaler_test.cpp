// A full-screen page on a monitor that keeps its own mode: where it is placed, how points map
// back, which areas changed, and that scaling only those areas gives the same picture as
// scaling the whole page.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "video/detail/PageScaler.h"

namespace {

struct TSurfaceFree {
  void operator()(SDL_Surface* Surface) const { SDL_FreeSurface(Surface); }
};
using TSurface = std::unique_ptr<SDL_Surface, TSurfaceFree>;

TSurface NewSurface(int Width, int Height) {
  return TSurface(SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGB888));
}
std::uint32_t& At(SDL_Surface* Surface, int X, int Y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(Surface->pixels) + Y * Surface->pitch)[X];
}
// A page whose every pixel has a colour of its own.
TSurface PatternPage(int Width, int Height) {
  TSurface Page = NewSurface(Width, Height);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      At(Page.get(), X, Y) = static_cast<std::uint32_t>((X * 7919 + Y * 104729) & 0xFFFFFF);
  return Page;
}
bool SamePixels(SDL_Surface* A, SDL_Surface* B) {
  for (int Y = 0; Y < A->h; ++Y)
    if (std::memcmp(&At(A, 0, Y), &At(B, 0, Y), static_cast<std::size_t>(A->w) * 4) != 0) return false;
  return true;
}
std::string Text(const SDL_Rect& R) {
  return std::to_string(R.x) + "," + std::to_string(R.y) + " " + std::to_string(R.w) + "x" + std::to_string(R.h);
}

struct TPlaceCase {
  const char* Name;
  int OutW, OutH, PageW, PageH;
  int Factor;
  SDL_Rect Shown;
};

// Whole factors while they keep four fifths of the fitted size; otherwise fitted, centred.
const TPlaceCase PlaceCases[] = {
    {"640x480 on 1920x1080: 2, not 2.25", 1920, 1080, 640, 480, 2, {320, 60, 1280, 960}},
    {"640x480 on 3840x2160: 4, not 4.5", 3840, 2160, 640, 480, 4, {640, 120, 2560, 1920}},
    {"640x480 on 1280x1024: exactly 2", 1280, 1024, 640, 480, 2, {0, 32, 1280, 960}},
    {"640x480 on 1920x1200: 2 is 4/5 of 2.5", 1920, 1200, 640, 480, 2, {320, 120, 1280, 960}},
    {"640x480 on 1024x768: 1 is too small, fitted at 1.6", 1024, 768, 640, 480, 0, {0, 0, 1024, 768}},
    {"640x480 on 1366x768: fitted, bars at the sides", 1366, 768, 640, 480, 0, {171, 0, 1024, 768}},
    {"1024x768 on 1280x720: reduced", 1280, 720, 1024, 768, 0, {160, 0, 960, 720}},
    {"the mode's own size", 640, 480, 640, 480, 1, {0, 0, 640, 480}},
};

TEST(PagePlacement, WholeFactorsWhereTheyKeepMostOfTheScreenFittedOtherwise) {
  for (const TPlaceCase& Case : PlaceCases) {
    const TPagePlacement P = PlacePage(Case.OutW, Case.OutH, Case.PageW, Case.PageH);
    EXPECT_EQ(P.Factor, Case.Factor) << Case.Name;
    EXPECT_EQ(Text(P.Shown), Text(Case.Shown)) << Case.Name;
  }
}

TEST(PagePlacement, PointsMapBackToThePixelDrawnThereAndMarginsToNothing) {
  struct TPointCase {
    int X, Y;
    bool OnPage;
    int PageX, PageY;
  };
  // 640 x 480 at 2 on 1920 x 1080: the picture spans x 320..1599, y 60..1019.
  const TPagePlacement P = PlacePage(1920, 1080, 640, 480);
  const TPointCase Cases[] = {
      {320, 60, true, 0, 0},   {321, 61, true, 0, 0},    {322, 62, true, 1, 1},  {1599, 1019, true, 639, 479},
      {319, 500, false, 0, 0}, {1600, 500, false, 0, 0}, {900, 59, false, 0, 0}, {900, 1020, false, 0, 0},
      {0, 0, false, 0, 0},     {-5, 60, false, 0, 0},
  };
  for (const TPointCase& Case : Cases) {
    int X = -1, Y = -1;
    ASSERT_EQ(OutputToPage(P, 640, 480, Case.X, Case.Y, X, Y), Case.OnPage) << Case.X << "," << Case.Y;
    if (Case.OnPage) {
      EXPECT_EQ(X, Case.PageX) << Case.X << "," << Case.Y;
      EXPECT_EQ(Y, Case.PageY) << Case.X << "," << Case.Y;
    }
  }

  // Every output pixel of a scaled picture maps back to the page pixel shown there.
  TSurface Page = PatternPage(64, 48);
  TSurface Output = NewSurface(192, 108);
  const TPagePlacement Whole = PlacePage(192, 108, 64, 48);
  ASSERT_EQ(Whole.Factor, 2);
  ScalePageArea(Page.get(), SDL_Rect{0, 0, 64, 48}, Output.get(), Whole);
  int Wrong = 0;
  for (int Y = 0; Y < 108; ++Y)
    for (int X = 0; X < 192; ++X) {
      int PX = 0, PY = 0;
      if (OutputToPage(Whole, 64, 48, X, Y, PX, PY) && At(Output.get(), X, Y) != At(Page.get(), PX, PY)) ++Wrong;
    }
  EXPECT_EQ(Wrong, 0);
}

// At 1.6 a page pixel covers 1.6 output pixels: one pixel of its own colour, then one shared
// with the next page pixel, 0.6 of it ours (weight 154 of 256). Worked by hand for a white
// pixel at (10, 10) of a black page: its footprint starts at output 16.
TEST(PageScaling, FittedScalingBlendsOnlyTheBorderPixels) {
  TSurface Page = NewSurface(640, 480);
  At(Page.get(), 10, 10) = 0xFFFFFF;
  TSurface Output = NewSurface(1024, 768);
  const TPagePlacement P = PlacePage(1024, 768, 640, 480);
  ASSERT_EQ(P.Factor, 0);
  ScalePageArea(Page.get(), SDL_Rect{0, 0, 640, 480}, Output.get(), P);
  EXPECT_EQ(At(Output.get(), 16, 16) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(At(Output.get(), 17, 16) & 0xFFFFFF, 0x999999u);  // 255 * 154 / 256 = 153
  EXPECT_EQ(At(Output.get(), 16, 17) & 0xFFFFFF, 0x999999u);
  EXPECT_EQ(At(Output.get(), 17, 17) & 0xFFFFFF, 0x5C5C5Cu);  // 153 * 154 / 256 = 92
  for (const auto& [X, Y] : {std::pair{15, 16}, std::pair{18, 16}, std::pair{16, 15}, std::pair{16, 18}})
    EXPECT_EQ(At(Output.get(), X, Y) & 0xFFFFFF, 0u) << X << "," << Y;
}

TEST(PageChanges, AreasCoverEveryChangedPixelBandByBand) {
  TSurface Before = PatternPage(640, 480);
  TSurface Page = PatternPage(640, 480);
  EXPECT_TRUE(ChangedAreas(Page.get(), Before.get()).empty());

  auto Areas = [&] {
    std::string Out;
    for (const SDL_Rect& R : ChangedAreas(Page.get(), Before.get())) Out += (Out.empty() ? "" : " | ") + Text(R);
    return Out;
  };
  At(Page.get(), 100, 37) ^= 1;
  EXPECT_EQ(Areas(), "100,32 1x16");
  // A change far below is an area of its own; one in the next band that overlaps joins it.
  At(Page.get(), 600, 470) ^= 1;
  EXPECT_EQ(Areas(), "100,32 1x16 | 600,464 1x16");
  At(Page.get(), 90, 50) ^= 1;
  EXPECT_EQ(Areas(), "100,32 1x16 | 90,48 1x16 | 600,464 1x16");
  At(Page.get(), 90, 47) ^= 1;
  EXPECT_EQ(Areas(), "90,32 11x32 | 600,464 1x16");
  // The last band is shorter when the height is not a multiple of the band.
  TSurface Short = NewSurface(10, 20);
  TSurface ShortBefore = NewSurface(10, 20);
  At(Short.get(), 9, 19) = 1;
  const auto Last = ChangedAreas(Short.get(), ShortBefore.get());
  ASSERT_EQ(Last.size(), 1u);
  EXPECT_EQ(Text(Last[0]), "9,16 1x4");
}

// A present scales only what changed since the page on show; the window must end up exactly as
// if the whole page had been scaled, at whole factors, fitted, and reduced.
TEST(PageScaling, ScalingTheChangedAreasGivesTheWholePicture) {
  struct TCase {
    const char* Name;
    int OutW, OutH, PageW, PageH;
  };
  const TCase Cases[] = {{"2x", 1920, 1080, 640, 480},
                         {"1.6x", 1024, 768, 640, 480},
                         {"1.6x, bars", 1366, 768, 640, 480},
                         {"reduced", 1280, 720, 1024, 768}};
  for (const TCase& Case : Cases) {
    TSurface Shown = PatternPage(Case.PageW, Case.PageH);
    TSurface Next = PatternPage(Case.PageW, Case.PageH);
    // A block that moved, a score that changed, a pixel at each corner.
    SDL_Rect Block{200, 100, 40, 80};
    SDL_FillRect(Next.get(), &Block, 0x0000FF);
    SDL_Rect Score{Case.PageW - 90, 300, 60, 20};
    SDL_FillRect(Next.get(), &Score, 0xFF4040);
    for (const auto& [X, Y] : {std::pair{0, 0}, std::pair{Case.PageW - 1, 0}, std::pair{0, Case.PageH - 1},
                               std::pair{Case.PageW - 1, Case.PageH - 1}})
      At(Next.get(), X, Y) = 0xFFFFFF;

    const TPagePlacement P = PlacePage(Case.OutW, Case.OutH, Case.PageW, Case.PageH);
    TSurface Partial = NewSurface(Case.OutW, Case.OutH);
    ScalePageArea(Shown.get(), SDL_Rect{0, 0, Case.PageW, Case.PageH}, Partial.get(), P);
    const auto Areas = ChangedAreas(Next.get(), Shown.get());
    EXPECT_GE(Areas.size(), 3u) << Case.Name;
    std::int64_t Sent = 0;
    for (const SDL_Rect& Area : Areas) {
      const SDL_Rect Written = ScalePageArea(Next.get(), Area, Partial.get(), P);
      Sent += static_cast<std::int64_t>(Written.w) * Written.h;
    }
    TSurface Whole = NewSurface(Case.OutW, Case.OutH);
    ScalePageArea(Next.get(), SDL_Rect{0, 0, Case.PageW, Case.PageH}, Whole.get(), P);
    EXPECT_TRUE(SamePixels(Partial.get(), Whole.get())) << Case.Name;
    EXPECT_LT(Sent, static_cast<std::int64_t>(P.Shown.w) * P.Shown.h / 4) << Case.Name << ": only the changes are sent";
  }
}

}  // namespace
