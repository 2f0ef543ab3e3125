// Pictures of the picture list: decoded from BMP files, loaded into the drawing surface's layout,
// drawn scaled, opaque and clipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "Classes.h"
#include "ColorTable.h"
#include "DXDraws.h"
#include "SysUtils.h"
#include "draw_test_support.h"

namespace {

using drawtest::CountOther;
using drawtest::CountOtherOutside;
using drawtest::MakeBmp;
using drawtest::SolidBmp;
using drawtest::White;

constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t Blue = 0x0000FF;
constexpr std::uint32_t Black = 0x000000;

// 8 × 8 pixels: red and green quarters on top, blue and black below; black must cover what lies
// beneath. Drawn at half size every target pixel lies within one quarter, so the colours stay exact
// whatever the scaling filter.
std::vector<std::uint8_t> MakeQuadrants() {
  std::vector<std::uint32_t> Pixels;
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 8; ++X) Pixels.push_back(Y < 4 ? (X < 4 ? Red : Green) : (X < 4 ? Blue : Black));
  return MakeBmp(8, 8, 24, Pixels);
}
const std::vector<std::uint8_t> Quadrants = MakeQuadrants();

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Surface.SetSize(10, 10);
    Surface.Fill(White);
  }
  TDirectDrawSurface Surface;
};

TEST_F(PictureTest, ScaledDrawIsOpaqueAndStaysInsideItsRectangle) {
  TPictureCollectionItem Item("Quadrants", Quadrants);
  EXPECT_EQ(Item.Width(), 8);
  EXPECT_EQ(Item.Height(), 8);
  Item.Restore(Surface);
  ASSERT_TRUE(Item.Loaded());
  Item.StretchDraw(Surface, Rect(2, 2, 6, 6), 0);
  EXPECT_EQ(CountOther(Surface, Rect(2, 2, 4, 4), Red), 0);
  EXPECT_EQ(CountOther(Surface, Rect(4, 2, 6, 4), Green), 0);
  EXPECT_EQ(CountOther(Surface, Rect(2, 4, 4, 6), Blue), 0);
  EXPECT_EQ(CountOther(Surface, Rect(4, 4, 6, 6), Black), 0);
  EXPECT_EQ(CountOtherOutside(Surface, Rect(2, 2, 6, 6), White), 0);
}

TEST_F(PictureTest, DrawsAreClippedToTheSurface) {
  TPictureCollectionItem Item("Quadrants", Quadrants);
  Item.Restore(Surface);
  // Only the picture's lower right quarter lies on the surface, and at the other corner its upper left.
  Item.StretchDraw(Surface, Rect(-2, -2, 2, 2), 0);
  Item.StretchDraw(Surface, Rect(8, 8, 12, 12), 0);
  EXPECT_EQ(CountOther(Surface, Rect(0, 0, 2, 2), Black), 0);
  EXPECT_EQ(CountOther(Surface, Rect(8, 8, 10, 10), Red), 0);
  EXPECT_EQ(CountOther(Surface, Rect(2, 0, 10, 8), White), 0);
  EXPECT_EQ(CountOther(Surface, Rect(0, 2, 8, 10), White), 0);
  // Far beyond the surface on every side: what shows is one corner of a huge blue picture.
  const auto BlueFile = SolidBmp(3, 3, Blue);
  TPictureCollectionItem Huge("Blue", BlueFile);
  Huge.Restore(Surface);
  Huge.StretchDraw(Surface, Rect(-100000, -100000, 100000, 100000), 0);
  EXPECT_EQ(CountOther(Surface, Rect(0, 0, 10, 10), Blue), 0);
}

TEST_F(PictureTest, NothingIsDrawnForEmptyRectanglesOrBeforeLoading) {
  TPictureCollectionItem Item("Quadrants", Quadrants);
  Item.StretchDraw(Surface, Rect(0, 0, 10, 10), 0);
  Item.DrawRotate(Surface, 0, 0, 10, 10, 0, 0.0, 0.0, 0);
  EXPECT_FALSE(Item.Loaded());
  EXPECT_EQ(CountOther(Surface, Rect(0, 0, 10, 10), White), 0);

  Item.Restore(Surface);
  Item.StretchDraw(Surface, Rect(3, 3, 3, 8), 0);
  Item.StretchDraw(Surface, Rect(3, 3, 8, 3), 0);
  Item.StretchDraw(Surface, Rect(6, 6, 2, 2), 0);
  Item.DrawRotate(Surface, 3, 3, 0, 5, 0, 0.0, 0.0, 0);
  Item.DrawRotate(Surface, 3, 3, 5, 0, 0, 0.0, 0.0, 0);
  EXPECT_EQ(CountOther(Surface, Rect(0, 0, 10, 10), White), 0);

  Item.Unload();
  Item.StretchDraw(Surface, Rect(0, 0, 10, 10), 0);
  EXPECT_EQ(CountOther(Surface, Rect(0, 0, 10, 10), White), 0);
}

TEST_F(PictureTest, UprightRotatingDrawIsTheScaledCopyFromItsPoint) {
  TPictureCollectionItem Item("Quadrants", Quadrants);
  Item.Restore(Surface);
  TDirectDrawSurface Expected;
  Expected.SetSize(10, 10);
  Expected.Fill(White);
  Item.StretchDraw(Expected, Rect(3, 1, 9, 5), 0);
  Item.DrawRotate(Surface, 3, 1, 6, 4, 0, 0.0, 0.0, 0);
  for (int Y = 0; Y < 10; ++Y)
    for (int X = 0; X < 10; ++X) ASSERT_EQ(Surface.Pixel(X, Y), Expected.Pixel(X, Y)) << X << "," << Y;
}

TEST_F(PictureTest, OneColourStaysExactAtEveryScale) {
  // Shrinking and enlarging by uneven factors must neither darken nor brighten a flat face.
  struct TCase {
    int SourceWidth, SourceHeight;
    TRect Rect;
  };
  const TCase Cases[] = {{30, 30, Rect(0, 0, 7, 7)}, {30, 30, Rect(1, 2, 10, 10)}, {15, 15, Rect(0, 0, 10, 10)},
                         {3, 3, Rect(1, 1, 8, 6)},   {115, 23, Rect(0, 0, 10, 2)}, {12, 17, Rect(2, 0, 5, 10)}};
  const std::uint32_t Face = 0x3C82C8;
  for (const TCase& Case : Cases) {
    TDirectDrawSurface Target;
    Target.SetSize(10, 10);
    Target.Fill(White);
    const auto File = SolidBmp(Case.SourceWidth, Case.SourceHeight, Face);
    TPictureCollectionItem Item("Face", File);
    Item.Restore(Target);
    Item.StretchDraw(Target, Case.Rect, 0);
    EXPECT_EQ(CountOther(Target, Case.Rect, Face), 0) << Case.SourceWidth << "x" << Case.SourceHeight;
    EXPECT_EQ(CountOtherOutside(Target, Case.Rect, White), 0) << Case.SourceWidth << "x" << Case.SourceHeight;
  }
}

TEST_F(PictureTest, PalettedPicturesShowTheirPaletteColours) {
  // 8 bits: indices 0..2 into an own palette; 4 bits: indices 1 and 12 of a sixteen-colour one.
  const std::vector<std::uint8_t> Eight = MakeBmp(3, 1, 8, {2, 0, 1}, {0x102030, 0x405060, 0xA0B0C0});
  std::vector<std::uint32_t> Sixteen(16, 0);
  Sixteen[1] = 0x800000;
  Sixteen[12] = 0x0000FF;
  const std::vector<std::uint8_t> Four = MakeBmp(2, 1, 4, {12, 1}, Sixteen);
  TPictureCollectionItem EightBit("Eight", Eight);
  TPictureCollectionItem FourBit("Four", Four);
  EightBit.Restore(Surface);
  FourBit.Restore(Surface);
  // At their own size: what is checked is the palette, not the scaling.
  EightBit.StretchDraw(Surface, Rect(0, 0, 3, 1), 0);
  FourBit.StretchDraw(Surface, Rect(0, 5, 2, 6), 0);
  EXPECT_EQ(Surface.Pixel(0, 0), 0xA0B0C0u);
  EXPECT_EQ(Surface.Pixel(1, 0), 0x102030u);
  EXPECT_EQ(Surface.Pixel(2, 0), 0x405060u);
  EXPECT_EQ(Surface.Pixel(0, 5), 0x0000FFu);
  EXPECT_EQ(Surface.Pixel(1, 5), 0x800000u);
  EXPECT_EQ(CountOtherOutside(Surface, Rect(0, 0, 3, 1), White), 2);
}

TEST(PictureCollection, ItemsByIndexAndTheirColourTable) {
  // The items refer to their files, as the program's refer to the pictures built into it.
  const auto Wide = SolidBmp(115, 23, Red);
  const auto OwnPalette = MakeBmp(2, 1, 8, {0, 1}, {0x0A141E, 0x28323C});
  TPictureCollection Items;
  Items.Add("Wide", Wide);
  Items.Add("Own palette", OwnPalette);
  ASSERT_EQ(Items.Count(), 2);
  EXPECT_EQ(Items[0].Name, "Wide");
  EXPECT_EQ(Items[0].Width(), 115);
  EXPECT_EQ(Items[1].Name, "Own palette");
  Items.MakeColorTable();
  // The sixteen fixed colours take 0-7 and 248-255; the 24-bit picture adds nothing, so the
  // palette's two colours take the lowest free entries, 8 and 9 (the black after them is there already).
  EXPECT_EQ(Items.ColorTable[8], (TRGBQuad{0x1E, 0x14, 0x0A, 0}));
  EXPECT_EQ(Items.ColorTable[9], (TRGBQuad{0x3C, 0x32, 0x28, 0}));
  EXPECT_EQ(Items.ColorTable[10], (TRGBQuad{0, 0, 0, 0}));
  EXPECT_EQ(Items.ColorTable[255], (TRGBQuad{255, 255, 255, 0}));
}

TEST(PictureCollection, ABrokenPictureIsRefused) {
  const std::vector<std::uint8_t> NotABitmap = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  EXPECT_THROW(TPictureCollectionItem("Broken", NotABitmap), Exception);
  EXPECT_THROW(TPictureCollectionItem("Empty", std::span<const std::uint8_t>{}), Exception);
}

}  // namespace
