// The picture list's colour table: the sixteen system colours, then every new colour of the pictures' palettes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "BrikkonAssets.h"
#include "ColorTable.h"
#include "draw_test_support.h"

namespace {

using drawtest::TRgb;

void ExpectEntry(const TColorTable& Table, int Index, TRgb Expected) {
  const TRGBQuad& Entry = Table[static_cast<std::size_t>(Index)];
  EXPECT_EQ(Entry.rgbRed, Expected.R) << "entry " << Index;
  EXPECT_EQ(Entry.rgbGreen, Expected.G) << "entry " << Index;
  EXPECT_EQ(Entry.rgbBlue, Expected.B) << "entry " << Index;
  EXPECT_EQ(Entry.rgbReserved, 0) << "entry " << Index;
}

const std::vector<TRgb> Low = {{0, 0, 0},   {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                               {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192}};
const std::vector<TRgb> High = {{128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// The game's own pictures. Picture 0's palette is the sixteen system colours and adds nothing. Each block's
// palette is its face, six light rings (outermost first), then its dark rings (outermost first); the faces of
// kinds 1 to 5 are system colours already, and kind 2 has one dark ring fewer (its face is a pixel wider).
// Pictures 8 to 26 have no palette.
TEST(ColorTable, GamePicturesFillEntries8To98InPaletteOrder) {
  std::vector<TRgb> Expected = {
      // kind 1, red: light (255, x, x), dark (x, 0, 0)
      {255, 184, 184},
      {255, 153, 153},
      {255, 125, 125},
      {255, 99, 99},
      {255, 77, 77},
      {255, 54, 54},
      {87, 0, 0},
      {112, 0, 0},
      {135, 0, 0},
      {156, 0, 0},
      {176, 0, 0},
      {196, 0, 0},
      {217, 0, 0},
      // kind 2, yellow
      {255, 255, 184},
      {255, 255, 153},
      {255, 255, 125},
      {255, 255, 99},
      {255, 255, 77},
      {255, 255, 54},
      {87, 87, 0},
      {112, 112, 0},
      {135, 135, 0},
      {156, 156, 0},
      {176, 176, 0},
      {196, 196, 0},
      // kind 3, green
      {184, 255, 184},
      {153, 255, 153},
      {125, 255, 125},
      {99, 255, 99},
      {77, 255, 77},
      {54, 255, 54},
      {0, 87, 0},
      {0, 112, 0},
      {0, 135, 0},
      {0, 156, 0},
      {0, 176, 0},
      {0, 196, 0},
      {0, 217, 0},
      // kind 4, cyan
      {184, 255, 255},
      {153, 255, 255},
      {125, 255, 255},
      {99, 255, 255},
      {77, 255, 255},
      {54, 255, 255},
      {0, 87, 87},
      {0, 112, 112},
      {0, 135, 135},
      {0, 156, 156},
      {0, 176, 176},
      {0, 196, 196},
      {0, 217, 217},
      // kind 5, magenta
      {255, 184, 255},
      {255, 153, 255},
      {255, 125, 255},
      {255, 99, 255},
      {255, 77, 255},
      {255, 54, 255},
      {87, 0, 87},
      {112, 0, 112},
      {135, 0, 135},
      {156, 0, 156},
      {176, 0, 176},
      {196, 0, 196},
      {217, 0, 217},
      // kind 6, navy face (new), greyish rings
      {0, 0, 132},
      {156, 156, 198},
      {130, 130, 187},
      {106, 106, 177},
      {84, 84, 168},
      {65, 65, 160},
      {45, 45, 151},
      {26, 26, 77},
      {22, 22, 85},
      {19, 19, 93},
      {16, 16, 99},
      {12, 12, 106},
      {9, 9, 113},
      {6, 6, 119},
      // kind 7, teal face (new)
      {0, 132, 132},
      {184, 221, 221},
      {153, 206, 206},
      {125, 192, 192},
      {99, 180, 180},
      {77, 169, 169},
      {54, 158, 158},
      // its innermost dark ring (0, 112, 112) is already there as cyan's second dark ring
      {0, 45, 45},
      {0, 58, 58},
      {0, 70, 70},
      {0, 81, 81},
      {0, 91, 91},
      {0, 102, 102},
  };
  ASSERT_EQ(Expected.size(), 91u);

  std::vector<std::span<const std::uint8_t>> Pictures;
  for (int I = 0; I < BrikkonAssets::PictureCount; ++I) Pictures.push_back(BrikkonAssets::Picture(I));
  const TColorTable Table = BuildPictureColorTable(Pictures);

  for (int I = 0; I < 8; ++I) ExpectEntry(Table, I, Low[static_cast<std::size_t>(I)]);
  for (int I = 0; I < 91; ++I) ExpectEntry(Table, 8 + I, Expected[static_cast<std::size_t>(I)]);
  for (int I = 99; I < 248; ++I) ExpectEntry(Table, I, {0, 0, 0});
  for (int I = 0; I < 8; ++I) ExpectEntry(Table, 248 + I, High[static_cast<std::size_t>(I)]);
}

// A minimal bitmap file: headers and palette (BITMAPINFOHEADER, colours-used field set), then one pixel row.
std::vector<std::uint8_t> Bitmap(int Bits, const std::vector<TRgb>& Palette) {
  std::vector<std::uint8_t> File;
  auto Put = [&File](std::uint32_t Value, int Bytes) {
    for (int I = 0; I < Bytes; ++I) File.push_back(static_cast<std::uint8_t>(Value >> (8 * I)));
  };
  const auto Offset = static_cast<std::uint32_t>(54 + 4 * Palette.size());
  File = {'B', 'M'};
  Put(Offset + 4, 4);
  Put(0, 4);
  Put(Offset, 4);
  Put(40, 4);
  Put(1, 4);  // width
  Put(1, 4);  // height
  Put(1, 2);
  Put(static_cast<std::uint32_t>(Bits), 2);
  Put(0, 4);
  Put(4, 4);
  Put(2835, 4);
  Put(2835, 4);
  Put(static_cast<std::uint32_t>(Palette.size()), 4);
  Put(0, 4);
  for (const TRgb& C : Palette) {
    Put(static_cast<std::uint32_t>(C.B), 1);
    Put(static_cast<std::uint32_t>(C.G), 1);
    Put(static_cast<std::uint32_t>(C.R), 1);
    Put(0x55, 1);  // the reserved byte is not part of the colour
  }
  Put(0, 4);
  return File;
}

// Repeats and system colours are skipped, a short palette's black padding and a picture without a palette add
// nothing, the free entries 8-247 fill in order, and once they are full every further colour is dropped.
TEST(ColorTable, FillsFreeEntriesInOrderAndStopsWhenFull) {
  const auto Short = Bitmap(4, {{10, 20, 30}, {255, 0, 0}, {10, 20, 30}});
  const auto NoPalette = Bitmap(24, {});
  std::vector<TRgb> Ramp;
  for (int I = 0; I < 256; ++I) Ramp.push_back({I, 1, 2});
  const auto Full = Bitmap(8, Ramp);
  const auto Late = Bitmap(8, {{9, 9, 9}});
  const std::vector<std::uint8_t> NotABitmap = {'X', 'Y', 0, 0};
  const std::vector<std::span<const std::uint8_t>> Pictures = {NotABitmap, Short, NoPalette, Full, Late};

  const TColorTable Table = BuildPictureColorTable(Pictures);

  for (int I = 0; I < 8; ++I) ExpectEntry(Table, I, Low[static_cast<std::size_t>(I)]);
  ExpectEntry(Table, 8, {10, 20, 30});
  // Entries 9 to 247 take the first 239 colours of the ramp; (239, 1, 2) onward and (9, 9, 9) find no room.
  for (int I = 9; I < 248; ++I) ExpectEntry(Table, I, {I - 9, 1, 2});
  for (int I = 0; I < 8; ++I) ExpectEntry(Table, 248 + I, High[static_cast<std::size_t>(I)]);
}

TEST(ColorTable, NoPicturesLeavesTheSystemColoursAndBlack) {
  const TColorTable Table = BuildPictureColorTable({});
  for (int I = 0; I < 8; ++I) ExpectEntry(Table, I, Low[static_cast<std::size_t>(I)]);
  for (int I = 8; I < 248; ++I) ExpectEntry(Table, I, {0, 0, 0});
  for (int I = 0; I < 8; ++I) ExpectEntry(Table, 248 + I, High[static_cast<std::size_t>(I)]);
}

}  // namespace
