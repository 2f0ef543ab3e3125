// Fonts on Windows through DirectWrite: the game's typeface as an installed outline font, the
// system's fallback for the characters it lacks, the interface font shipped beside the program,
// font files read by any name, and a Chinese name drawn with real glyphs.
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "DXDraws.h"
#include "Utf8.h"
#include "video/backends/windows/FontFilesWindows.h"
#include "video/detail/FontFiles.h"
#include "../../support/windows/Utf8Files.h"

namespace {

using detail::TFontBytes;
using detail::TFontFile;
using detail::TFontFinder;

namespace fs = std::filesystem;

using test_system::PathOf;

// Wine's own "MS Sans Serif" is a TrueType file of bitmaps only, which the text library cannot
// scale. Listed among the system's fonts, it is what the game's typeface finds first.
constexpr const wchar_t* BitmapFontValue = L"MS Sans Serif (TrueType)";
constexpr const wchar_t* SystemFontsKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

void ListWineBitmapSansSerif(bool Listed) {
  constexpr const wchar_t* File = L"Z:\\usr\\share\\wine\\fonts\\ms_sans_serif.ttf";
  if (GetFileAttributesW(File) == INVALID_FILE_ATTRIBUTES) return;
  if (Listed)
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, SystemFontsKey, BitmapFontValue, REG_SZ, File,
                    static_cast<DWORD>((wcslen(File) + 1) * sizeof(wchar_t)));
  else
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, SystemFontsKey, BitmapFontValue);
}

class WindowsFonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ListWineBitmapSansSerif(true); }
  static void TearDownTestSuite() { ListWineBitmapSansSerif(false); }

  void SetUp() override {
    Folder = fs::temp_directory_path() / (L"brikkon-fonts-" + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(Folder);
  }
  void TearDown() override {
    std::error_code Ignored;
    fs::remove_all(Folder, Ignored);
  }

  // Whether File's face opens in the text library, has a glyph of its own for Code and scales:
  // bitmap strikes would keep one size whatever size is asked.
  static bool Draws(const TFontFile& File, char32_t Code) {
    const TFontBytes Bytes(File.Path);
    // Counted: the canvas's fonts, opened by an earlier test, stay usable.
    if (Bytes.Data() == nullptr || TTF_Init() != 0) return false;
    TTF_Font* Font =
        TTF_OpenFontIndexRW(SDL_RWFromConstMem(Bytes.Data(), static_cast<int>(Bytes.Size())), 1, 12, File.Index);
    bool Result = Font != nullptr && TTF_GlyphIsProvided32(Font, static_cast<Uint32>(Code)) != 0;
    if (Font != nullptr) {
      const int Small = TTF_FontHeight(Font);
      Result = Result && TTF_SetFontSize(Font, 48) == 0 && TTF_FontHeight(Font) >= 3 * Small;
      TTF_CloseFont(Font);
    }
    TTF_Quit();
    return Result;
  }

  fs::path Folder;
};

TEST_F(WindowsFonts, TheGameTypefaceIsAnInstalledOutlineFontWithoutTheShippedOne) {
  const std::unique_ptr<TFontFinder> Finder = detail::OpenFontFinder(Folder.wstring());
  ASSERT_NE(Finder, nullptr);
  // "MS Sans Serif" itself is a bitmap font, on Windows and under Wine (listed above), which the
  // text library cannot scale: an outline font stands in for it.
  const TFontFile File = Finder->Find("MS Sans Serif", 0);
  ASSERT_FALSE(File.Path.empty());
  EXPECT_NE(PathOf(File.Path).extension(), ".fon") << File.Path;
  EXPECT_TRUE(Draws(File, U'A')) << File.Path;
}

// The system's own substitute for the typeface, as its table names it (with a character set
// after a comma), comes before the common interface typefaces.
TEST_F(WindowsFonts, TheSystemsSubstituteForTheTypefaceComesFirst) {
  constexpr const wchar_t* Key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes";
  constexpr wchar_t Substitute[] = L"WenQuanYi Micro Hei,0";
  ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, Key, L"MS Sans Serif", REG_SZ, Substitute, sizeof(Substitute)),
            ERROR_SUCCESS);
  const std::unique_ptr<TFontFinder> Finder = detail::OpenFontFinder(Folder.wstring());
  const TFontFile File = Finder != nullptr ? Finder->Find("MS Sans Serif", 0) : TFontFile{};
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, Key, L"MS Sans Serif");
  ASSERT_NE(Finder, nullptr);
  EXPECT_EQ(File.Path, Finder->Find("WenQuanYi Micro Hei", 0).Path);
  EXPECT_FALSE(File.Path.empty());
}

// The fallback's font for each character, the family's own when it has it: a font that draws it.
TEST_F(WindowsFonts, EachCharacterComesFromAFontThatHasIt) {
  const std::unique_ptr<TFontFinder> Finder = detail::OpenFontFinder(Folder.wstring());
  ASSERT_NE(Finder, nullptr);
  const TFontFile Own = Finder->Find("MS Sans Serif", 0);
  EXPECT_EQ(Finder->Find("MS Sans Serif", U'A').Path, Own.Path);
  for (const char32_t Code : {U'\u4E2D' /* 中 */, U'\u3042' /* あ */, U'\uAC00' /* 가 */, U'\u0416' /* Ж */}) {
    const TFontFile File = Finder->Find("MS Sans Serif", Code);
    ASSERT_FALSE(File.Path.empty()) << std::hex << static_cast<std::uint32_t>(Code);
    EXPECT_TRUE(Draws(File, Code)) << File.Path << " for " << std::hex << static_cast<std::uint32_t>(Code);
  }
  // A character no font has: nothing, and no font without it.
  EXPECT_TRUE(Finder->Find("MS Sans Serif", U'\U0010FFFD').Path.empty());
}

TEST_F(WindowsFonts, TheShippedFontBesideTheProgramDrawsTheGameTypefaceOnly) {
  const std::unique_ptr<TFontFinder> System = detail::OpenFontFinder(L"");
  ASSERT_NE(System, nullptr);
  const TFontFile DejaVu = System->Find("DejaVu Sans", 0);
  ASSERT_FALSE(DejaVu.Path.empty());
  const fs::path Shipped = Folder / detail::ShippedFontFile;
  fs::copy_file(PathOf(DejaVu.Path), Shipped);

  const std::unique_ptr<TFontFinder> Finder = detail::OpenFontFinder(Folder.wstring());
  ASSERT_NE(Finder, nullptr);
  const TFontFile File = Finder->Find("MS Sans Serif", 0);
  EXPECT_EQ(PathOf(File.Path), Shipped);
  EXPECT_EQ(File.Index, 0);
  EXPECT_NE(PathOf(Finder->Find("Arial", 0).Path), Shipped);
  // What it lacks still comes from the system.
  EXPECT_TRUE(Draws(Finder->Find("MS Sans Serif", U'\u4E2D'), U'\u4E2D'));
}

TEST_F(WindowsFonts, FontBytesAreTheFileWhateverItsName) {
  const std::unique_ptr<TFontFinder> Finder = detail::OpenFontFinder(L"");
  ASSERT_NE(Finder, nullptr);
  const TFontFile Installed = Finder->Find("MS Sans Serif", 0);
  ASSERT_FALSE(Installed.Path.empty());
  // A folder named in letters no code page of the system has.
  const fs::path Named = Folder / L"\u540D\u524D \u0416" / L"font.ttf";
  fs::create_directories(Named.parent_path());
  fs::copy_file(PathOf(Installed.Path), Named);
  const std::u16string Wide = Named.u16string();
  const TFontBytes Bytes(Utf8::FromUtf16(Wide));
  ASSERT_NE(Bytes.Data(), nullptr);
  ASSERT_EQ(Bytes.Size(), fs::file_size(Named));
  std::ifstream In(Named, std::ios::binary);
  std::vector<char> Expected(Bytes.Size());
  In.read(Expected.data(), static_cast<std::streamsize>(Expected.size()));
  EXPECT_EQ(0, std::memcmp(Bytes.Data(), Expected.data(), Expected.size()));

  const TFontBytes Missing(Utf8::FromUtf16((Folder / L"none.ttf").u16string()));
  EXPECT_EQ(Missing.Data(), nullptr);
  EXPECT_EQ(Missing.Size(), 0U);
}

// The canvas finds its fonts with the program's own finder: a Chinese name draws three different
// glyphs, not three missing-glyph boxes and not nothing.
TEST_F(WindowsFonts, TheCanvasDrawsAChineseName) {
  TDirectDrawSurface Surface;
  Surface.SetSize(200, 60);
  const auto Drawn = [&Surface](const std::string& Text) {
    Surface.Fill(0xFFFFFF);
    TCanvas& Canvas = Surface.Canvas();
    Canvas.Brush.Color = clWhite;
    Canvas.Font.Color = clBlack;
    Canvas.Font.Height = 24;
    Canvas.TextRect(Rect(0, 0, 200, 60), 10, 10, Text);
    std::vector<std::uint32_t> Pixels;
    for (int Y = 0; Y < Surface.Height(); ++Y)
      for (int X = 0; X < Surface.Width(); ++X) Pixels.push_back(Surface.Pixel(X, Y));
    return Pixels;
  };
  const std::vector<std::uint32_t> Blank(200 * 60, 0xFFFFFF);
  const std::vector<std::uint32_t> Li = Drawn("李"), Xiao = Drawn("小"), Long = Drawn("龍");
  EXPECT_NE(Li, Blank);
  EXPECT_NE(Xiao, Blank);
  EXPECT_NE(Li, Xiao);
  EXPECT_NE(Xiao, Long);
  EXPECT_GE(Surface.Canvas().TextWidth("李小龍"), 3 * 16);
}

}  // namespace
