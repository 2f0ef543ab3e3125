// Every picture, sound and the icon, as built into the program and as kept in assets/, against the catalogue:
// sizes, storage formats, palettes, sample formats, rates and lengths, plus the few looks a wrong file would break.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "AssetList.h"
#include "BrikkonAssets.h"
#include "draw_test_support.h"

namespace {

using TBytes = std::vector<std::uint8_t>;
using drawtest::TRgb;

TBytes FileBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

std::uint32_t Le(std::span<const std::uint8_t> Bytes, std::size_t At, int Count) {
  std::uint32_t Value = 0;
  for (int I = Count - 1; I >= 0; --I) Value = Value << 8 | Bytes[At + static_cast<std::size_t>(I)];
  return Value;
}

// Just enough of a BMP reader for the formats the catalogue uses (uncompressed, bottom-up, 4, 8 or 24 bits).
struct TBitmap {
  int Width = 0, Height = 0, Bits = 0;
  std::vector<TRgb> Palette;
  std::span<const std::uint8_t> File;
  std::size_t PixelOffset = 0;

  explicit TBitmap(std::span<const std::uint8_t> Bytes) : File(Bytes) {
    EXPECT_GE(Bytes.size(), 54u);
    if (Bytes.size() < 54) return;
    EXPECT_EQ(Bytes[0], 'B');
    EXPECT_EQ(Bytes[1], 'M');
    EXPECT_EQ(Le(Bytes, 2, 4), Bytes.size()) << "file size field";
    EXPECT_EQ(Le(Bytes, 14, 4), 40u) << "info header size";
    EXPECT_EQ(Le(Bytes, 30, 4), 0u) << "compression";
    Width = static_cast<int>(Le(Bytes, 18, 4));
    Height = static_cast<int>(Le(Bytes, 22, 4));
    Bits = static_cast<int>(Le(Bytes, 28, 2));
    std::uint32_t Colours = Le(Bytes, 46, 4);
    if (Colours == 0 && Bits <= 8) Colours = 1u << Bits;
    for (std::uint32_t I = 0; I < Colours; ++I) {
      const std::size_t At = 54 + 4 * I;
      Palette.push_back({Bytes[At + 2], Bytes[At + 1], Bytes[At]});
    }
    PixelOffset = Le(Bytes, 10, 4);
    EXPECT_EQ(PixelOffset, 54 + 4 * Palette.size());
    EXPECT_EQ(PixelOffset + Stride() * static_cast<std::size_t>(Height), Bytes.size()) << "pixel data size";
  }

  std::size_t Stride() const { return static_cast<std::size_t>((Width * Bits + 31) / 32 * 4); }

  // Pixel (X, Y), Y counted from the top.
  TRgb At(int X, int Y) const {
    const std::size_t Row = PixelOffset + Stride() * static_cast<std::size_t>(Height - 1 - Y);
    const auto Ux = static_cast<std::size_t>(X);
    switch (Bits) {
      case 24: return {File[Row + 3 * Ux + 2], File[Row + 3 * Ux + 1], File[Row + 3 * Ux]};
      case 8: return Palette.at(File[Row + Ux]);
      case 4: return Palette.at((File[Row + Ux / 2] >> (Ux % 2 ? 0 : 4)) & 15u);
      default: return {-1, -1, -1};
    }
  }
};

int Brightness(TRgb C) { return C.R + C.G + C.B; }

// The pictures' formats, by index range: the background, the blocks 1 to 7, the digits 0 to 9, the banner and the
// buttons. Palette sizes of the 8-bit blocks: the face, six light rings and six or seven dark rings (the yellow
// face of block 2 is one pixel wider, so its bevel is 6 on every side).
struct TPictureFormat {
  int First, Last;
  int Width, Height, Bits, PaletteSize;
};
const std::array<TPictureFormat, 7> PictureFormats = {{
    {0, 0, 15, 15, 4, 16},
    {1, 1, 30, 30, 8, 14},
    {2, 2, 30, 30, 8, 13},
    {3, 7, 30, 30, 8, 14},
    {8, 17, 12, 17, 24, 0},
    {18, 18, 230, 46, 24, 0},
    {19, 26, 115, 23, 24, 0},
}};

const std::array<TRgb, 7> BlockFaces = {
    {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {255, 0, 255}, {0, 0, 132}, {0, 132, 132}}};

const std::string AssetDir = std::string(BRIKKON_SOURCE_DIR) + "/assets/";

std::set<std::string> FilesIn(const std::string& Folder) {
  std::set<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(AssetDir + Folder))
    if (Entry.is_regular_file()) Names.insert(Entry.path().filename().string());
  return Names;
}

std::set<std::string> FilesListed(std::span<const BrikkonAssets::TListEntry> List) {
  std::set<std::string> Names;
  for (const auto& Entry : List) Names.insert(Entry.File);
  return Names;
}

// Each folder holds exactly the files of its list, and each built-in copy is its file's bytes, so checking one
// checks both. A file added to a folder but not to the list, or listed but missing, shows here.
TEST(AssetsCatalogue, BuiltInFilesAreTheFilesOfTheListsInTheAssetsFolder) {
  struct TKind {
    const char* Folder;
    std::span<const BrikkonAssets::TListEntry> List;
    std::span<const std::uint8_t> (*BuiltIn)(int);
  };
  for (const TKind& Kind : {TKind{"pictures", BrikkonAssets::PictureList, BrikkonAssets::Picture},
                            TKind{"sounds", BrikkonAssets::SoundList, BrikkonAssets::Sound}}) {
    SCOPED_TRACE(Kind.Folder);
    EXPECT_EQ(FilesIn(Kind.Folder), FilesListed(Kind.List));
    for (const auto& Entry : Kind.List) {
      const std::string Path = AssetDir + Kind.Folder + "/" + Entry.File;
      const TBytes File = FileBytes(Path);
      const auto Built = Kind.BuiltIn(Entry.Index);
      EXPECT_FALSE(File.empty()) << Path;
      EXPECT_TRUE(std::equal(Built.begin(), Built.end(), File.begin(), File.end())) << Path;
    }
  }
  const TBytes Icon = FileBytes(AssetDir + "icon/" BRIKKON_ICON_RGBA_FILE);
  const auto BuiltIcon = BrikkonAssets::IconRgba();
  EXPECT_TRUE(std::equal(BuiltIcon.begin(), BuiltIcon.end(), Icon.begin(), Icon.end()));
}

TEST(AssetsCatalogue, NamesAndIndexBounds) {
  for (int I = 0; I < BrikkonAssets::PictureCount; ++I)
    EXPECT_STREQ(BrikkonAssets::PictureName(I), BrikkonAssets::PictureList[static_cast<std::size_t>(I)].Name);
  for (int I = 0; I < BrikkonAssets::SoundCount; ++I)
    EXPECT_STREQ(BrikkonAssets::SoundName(I), BrikkonAssets::SoundList[static_cast<std::size_t>(I)].Name);
  for (int Outside : {-1, BrikkonAssets::PictureCount}) {
    EXPECT_TRUE(BrikkonAssets::Picture(Outside).empty());
    EXPECT_EQ(BrikkonAssets::PictureName(Outside), nullptr);
  }
  for (int Outside : {-1, BrikkonAssets::SoundCount}) {
    EXPECT_TRUE(BrikkonAssets::Sound(Outside).empty());
    EXPECT_EQ(BrikkonAssets::SoundName(Outside), nullptr);
  }
}

// Every picture of the list has its format in the table above, and only one.
TEST(AssetsCatalogue, PictureSizesFormatsAndPalettes) {
  int Next = 0;
  for (const TPictureFormat& Format : PictureFormats) {
    ASSERT_EQ(Format.First, Next) << "the ranges follow one another";
    for (int I = Format.First; I <= Format.Last; ++I) {
      SCOPED_TRACE(BrikkonAssets::PictureName(I));
      const TBitmap Bmp(BrikkonAssets::Picture(I));
      EXPECT_EQ(Bmp.Width, Format.Width);
      EXPECT_EQ(Bmp.Height, Format.Height);
      EXPECT_EQ(Bmp.Bits, Format.Bits);
      EXPECT_EQ(Bmp.Palette.size(), static_cast<std::size_t>(Format.PaletteSize));
    }
    Next = Format.Last + 1;
  }
  EXPECT_EQ(Next, BrikkonAssets::PictureCount) << "every picture has a format";
}

TEST(AssetsCatalogue, BackgroundIsSolidBlueWithTheStandardPalette) {
  const TBitmap Bmp(BrikkonAssets::Picture(0));
  const std::vector<TRgb> Standard = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                      {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                      {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                      {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  EXPECT_EQ(Bmp.Palette, Standard);
  for (int Y = 0; Y < 15; ++Y)
    for (int X = 0; X < 15; ++X) EXPECT_EQ(Bmp.At(X, Y), (TRgb{0, 0, 255})) << X << "," << Y;
}

// A raised square: the face colour in the middle, lighter at the top-left edge, darker at the bottom-right edge.
TEST(AssetsCatalogue, BlocksAreRaisedSquaresInTheirFaceColours) {
  for (int Kind = 1; Kind <= 7; ++Kind) {
    SCOPED_TRACE(Kind);
    const TBitmap Bmp(BrikkonAssets::Picture(Kind));
    const TRgb Face = BlockFaces[static_cast<std::size_t>(Kind - 1)];
    int FacePixels = 0;
    for (int Y = 0; Y < 30; ++Y)
      for (int X = 0; X < 30; ++X) FacePixels += Bmp.At(X, Y) == Face;
    const int FaceWidth = Kind == 2 ? 18 : 17;
    EXPECT_EQ(FacePixels, FaceWidth * FaceWidth);
    EXPECT_EQ(Bmp.At(15, 15), Face);
    EXPECT_GT(Brightness(Bmp.At(2, 15)), Brightness(Face));
    EXPECT_GT(Brightness(Bmp.At(15, 1)), Brightness(Face));
    EXPECT_LT(Brightness(Bmp.At(28, 15)), Brightness(Face));
    EXPECT_LT(Brightness(Bmp.At(15, 27)), Brightness(Face));
  }
}

// Light red on black with a blank row above and below; the smoothing leaves shades between the two.
TEST(AssetsCatalogue, DigitsAreLightRedOnBlackWithBlankTopAndBottomRows) {
  for (int Digit = 0; Digit <= 9; ++Digit) {
    SCOPED_TRACE(Digit);
    const TBitmap Bmp(BrikkonAssets::Picture(8 + Digit));
    bool Full = false, Smoothed = false;
    for (int Y = 0; Y < 17; ++Y)
      for (int X = 0; X < 12; ++X) {
        const TRgb C = Bmp.At(X, Y);
        if (Y == 0 || Y == 16) {
          EXPECT_EQ(C, (TRgb{0, 0, 0})) << X << "," << Y;
        }
        Full |= C == TRgb{255, 64, 64};
        Smoothed |= C.R > 0 && C.R < 255;
        // Every pixel is the ink colour scaled toward black.
        EXPECT_EQ(C.G, C.B);
        EXPECT_NEAR(C.G, C.R * 64 / 255, 1);
      }
    EXPECT_TRUE(Full);
    EXPECT_TRUE(Smoothed);
  }
}

// The banner and the buttons: the magenta face shows, the caption puts black on it, and the bevel is raised
// (lighter top-left) except on the pressed buttons, where it is sunk.
TEST(AssetsCatalogue, PanelsAreMagentaWithBlackCaptionsAndRaisedOrPressedBevels) {
  for (int I = 18; I <= 26; ++I) {
    SCOPED_TRACE(BrikkonAssets::PictureName(I));
    const TBitmap Bmp(BrikkonAssets::Picture(I));
    int Face = 0, Black = 0;
    for (int Y = 0; Y < Bmp.Height; ++Y)
      for (int X = 0; X < Bmp.Width; ++X) {
        Face += Bmp.At(X, Y) == TRgb{255, 64, 255};
        Black += Bmp.At(X, Y) == TRgb{0, 0, 0};
      }
    EXPECT_GT(Face, Bmp.Width * Bmp.Height / 3);
    EXPECT_GT(Black, Bmp.Width * Bmp.Height / 40);
    // The "...On" pictures show a switch that is on: pressed.
    const bool Pressed = std::string_view(BrikkonAssets::PictureName(I)).ends_with("On");
    const int TopLeft = Brightness(Bmp.At(1, 1)), BottomRight = Brightness(Bmp.At(Bmp.Width - 2, Bmp.Height - 2));
    if (Pressed) {
      EXPECT_LT(TopLeft, BottomRight);
    } else {
      EXPECT_GT(TopLeft, BottomRight);
    }
  }
}

struct TSoundEntry {
  int Rate, Bits;
  std::uint32_t DataBytes;
};

TEST(AssetsCatalogue, SoundsAreMonoPcmOfTheCataloguedFormatAndLength) {
  // By index.
  constexpr std::array Catalogue = {TSoundEntry{14717, 16, 8482}, TSoundEntry{22050, 8, 11026},
                                    TSoundEntry{32000, 16, 182634}, TSoundEntry{15183, 16, 27986},
                                    TSoundEntry{8000, 8, 8000}};
  static_assert(Catalogue.size() == BrikkonAssets::SoundCount, "a format for every sound");
  for (int I = 0; I < BrikkonAssets::SoundCount; ++I) {
    SCOPED_TRACE(BrikkonAssets::SoundName(I));
    const auto Wav = BrikkonAssets::Sound(I);
    ASSERT_GE(Wav.size(), 44u);
    EXPECT_EQ(std::string(Wav.begin(), Wav.begin() + 4), "RIFF");
    EXPECT_EQ(Le(Wav, 4, 4) + 8, Wav.size());
    EXPECT_EQ(std::string(Wav.begin() + 8, Wav.begin() + 12), "WAVE");
    bool Format = false, Data = false;
    const TSoundEntry& Expected = Catalogue[static_cast<std::size_t>(I)];
    for (std::size_t At = 12; At + 8 <= Wav.size();) {
      const std::string Id(Wav.begin() + static_cast<std::ptrdiff_t>(At),
                           Wav.begin() + static_cast<std::ptrdiff_t>(At + 4));
      const std::uint32_t Size = Le(Wav, At + 4, 4);
      if (Id == "fmt ") {
        Format = true;
        EXPECT_EQ(Le(Wav, At + 8, 2), 1u) << "PCM";
        EXPECT_EQ(Le(Wav, At + 10, 2), 1u) << "channels";
        EXPECT_EQ(Le(Wav, At + 12, 4), static_cast<std::uint32_t>(Expected.Rate));
        EXPECT_EQ(Le(Wav, At + 16, 4), static_cast<std::uint32_t>(Expected.Rate * Expected.Bits / 8)) << "bytes/s";
        EXPECT_EQ(Le(Wav, At + 20, 2), static_cast<std::uint32_t>(Expected.Bits / 8)) << "block align";
        EXPECT_EQ(Le(Wav, At + 22, 2), static_cast<std::uint32_t>(Expected.Bits));
      } else if (Id == "data") {
        Data = true;
        EXPECT_EQ(Size, Expected.DataBytes);
        EXPECT_LE(At + 8 + Size, Wav.size());
      }
      At += 8 + Size + Size % 2;
    }
    EXPECT_TRUE(Format);
    EXPECT_TRUE(Data);
  }
}

// The icon: 32 x 32, a transparent background round opaque squares; the .ico holds 16 colours and its mask.
TEST(AssetsCatalogue, IconIsA32PixelSixteenColourPictureWithTransparency) {
  const auto Rgba = BrikkonAssets::IconRgba();
  ASSERT_EQ(Rgba.size(), 32u * 32u * 4u);
  int Opaque = 0, Clear = 0;
  for (std::size_t I = 3; I < Rgba.size(); I += 4) {
    Opaque += Rgba[I] == 255;
    Clear += Rgba[I] == 0;
  }
  EXPECT_EQ(Opaque + Clear, 32 * 32);
  EXPECT_GT(Opaque, 200);
  EXPECT_GT(Clear, 200);
  EXPECT_EQ(Rgba[3], 0) << "top-left corner shows the desktop";

  const TBytes Ico = FileBytes(AssetDir + "icon/brikkon.ico");
  ASSERT_GE(Ico.size(), 22u + 40u + 64u + 512u + 128u);
  EXPECT_EQ(Le(Ico, 0, 2), 0u);
  EXPECT_EQ(Le(Ico, 2, 2), 1u) << "type: icon";
  EXPECT_EQ(Le(Ico, 4, 2), 1u) << "one image";
  EXPECT_EQ(Ico[6], 32);
  EXPECT_EQ(Ico[7], 32);
  EXPECT_EQ(Ico[8], 16) << "colours";
  const std::size_t Image = Le(Ico, 18, 4);
  EXPECT_EQ(Le(Ico, 14, 4), 40u + 64u + 512u + 128u) << "header, palette, colour bits, mask bits";
  EXPECT_EQ(Le(Ico, Image + 4, 4), 32u);
  EXPECT_EQ(Le(Ico, Image + 8, 4), 64u) << "colour and mask rows";
  EXPECT_EQ(Le(Ico, Image + 14, 2), 4u) << "bits per pixel";
  // The mask's top-left bit (the last row stored, first bit) is set: transparent.
  const std::size_t MaskTopRow = Image + 40 + 64 + 512 + 31 * 4;
  EXPECT_TRUE(Ico[MaskTopRow] & 0x80);

  const TBytes Png = FileBytes(AssetDir + "icon/brikkon-32.png");
  ASSERT_GE(Png.size(), 33u);
  EXPECT_EQ(std::string(Png.begin() + 12, Png.begin() + 16), "IHDR");
  EXPECT_EQ(Png[19], 32) << "width";
  EXPECT_EQ(Png[23], 32) << "height";
}

}  // namespace
