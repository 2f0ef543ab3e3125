// The 32-bit drawing surface: fills, clipping and pixel read-back.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "Classes.h"
#include "DXDraws.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "draw_test_support.h"

namespace {

using drawtest::CountOther;
using drawtest::CountOtherOutside;
using drawtest::White;

// Exercises TDirectDrawSurface at small sizes and reads the results back through Pixel. SetSize
// has to come before drawing, since a new surface is 0 × 0 and fills then leave nothing to read.
// Clipping is judged by two counts, one inside the expected area and one outside, so missing and
// stray pixels both show.
constexpr std::uint32_t Orange = 0xFF8000;

TEST(DrawingSurface, NewSurfaceIsBlackAndFillCoversEveryPixel) {
  TDirectDrawSurface Surface;
  Surface.SetSize(8, 6);
  ASSERT_EQ(Surface.Width(), 8);
  ASSERT_EQ(Surface.Height(), 6);
  EXPECT_EQ(CountOther(Surface, Rect(0, 0, 8, 6), 0), 0);
  Surface.Fill(0x123456);
  EXPECT_EQ(CountOther(Surface, Rect(0, 0, 8, 6), 0x123456), 0);
  // The fill left no black pixel, so 0 here cannot be a read clamped to the edge; x = 8 and y = 6
  // are the first positions past it.
  EXPECT_EQ(Surface.Pixel(-1, 0), 0u);
  EXPECT_EQ(Surface.Pixel(8, 5), 0u);
  EXPECT_EQ(Surface.Pixel(0, 6), 0u);
}

TEST(DrawingSurface, FillRectIsClippedToTheSurface) {
  struct TCase {
    TRect Rect;
    TRect Filled;  // the part that lies on the 8 × 6 surface
  };
  const TCase Cases[] = {
      {Rect(2, 1, 5, 4), Rect(2, 1, 5, 4)},     {Rect(-2, -3, 3, 2), Rect(0, 0, 3, 2)},
      {Rect(6, 4, 100, 100), Rect(6, 4, 8, 6)}, {Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), Rect(0, 0, 8, 6)},
      {Rect(3, 3, 3, 5), Rect(0, 0, 0, 0)},      // no width
      {Rect(5, 5, 2, 2), Rect(0, 0, 0, 0)},      // turned inside out
      {Rect(10, 10, 20, 20), Rect(0, 0, 0, 0)},  // beside the surface
      {Rect(-9, 0, 0, 6), Rect(0, 0, 0, 0)},     // ends where the surface starts
  };
  for (const TCase& Case : Cases) {
    // A fresh surface for each case keeps orange from an earlier one out of the counts.
    TDirectDrawSurface Surface;
    Surface.SetSize(8, 6);
    Surface.Fill(White);
    Surface.FillRect(Case.Rect, Orange);
    // For an empty Filled this counts nothing and passes; the outside check then covers all 48
    // pixels.
    EXPECT_EQ(CountOther(Surface, Case.Filled, Orange), 0)
        << Case.Rect.Left << "," << Case.Rect.Top << "," << Case.Rect.Right << "," << Case.Rect.Bottom;
    EXPECT_EQ(CountOtherOutside(Surface, Case.Filled, White), 0)
        << Case.Rect.Left << "," << Case.Rect.Top << "," << Case.Rect.Right << "," << Case.Rect.Bottom;
  }
}

TEST(DrawingSurface, CanvasIsMadeOnceAndKept) {
  TDirectDrawSurface Surface;
  Surface.SetSize(4, 4);
  TCanvas& First = Surface.Canvas();
  First.Brush.Color = clRed;
  // The same address, and below it the kept brush colour, show that a later call does not reset
  // the canvas.
  EXPECT_EQ(&Surface.Canvas(), &First);
  EXPECT_EQ(Surface.Canvas().Brush.Color, clRed);
}

TEST(DrawingSurface, WithoutPixelsNothingIsDrawnAndTheCanvasRefuses) {
  TDirectDrawSurface Surface;
  EXPECT_EQ(Surface.Width(), 0);
  EXPECT_EQ(Surface.Height(), 0);
  Surface.Fill(White);
  Surface.FillRect(Rect(0, 0, 4, 4), White);
  EXPECT_EQ(Surface.Pixel(0, 0), 0u);
  EXPECT_THROW(Surface.Canvas().TextRect(Rect(0, 0, 4, 4), 0, 0, "x"), Exception);
  Surface.SetSize(0, 5);
  EXPECT_EQ(Surface.Width(), 0);
}

}  // namespace
