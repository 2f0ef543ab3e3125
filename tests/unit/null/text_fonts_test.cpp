// Fonts where the platform lists none: the font shipped beside the program draws every typeface,
// no other font has a character it lacks, and without the file there is no font at all.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "../../support/TestSystem.h"
#include "video/backends/null/FontFinderNull.h"
#include "video/detail/FontFiles.h"

namespace {

using detail::TFontBytes;
using detail::TFontFile;
using detail::TFontFinder;

namespace fs = std::filesystem;

// Where the build put the shipped font: beside this test program, as beside the game.
fs::path ShippedFont() {
  char* Base = SDL_GetBasePath();
  const fs::path Folder = Base != nullptr ? fs::path(Base) : fs::path();
  SDL_free(Base);
  return Folder / detail::ShippedFontFile;
}

TEST(NullFonts, TheShippedFontDrawsEveryTypefaceAndNoOtherFontIsFound) {
  const fs::path Shipped = ShippedFont();
  ASSERT_TRUE(fs::is_regular_file(Shipped)) << Shipped;
  const std::unique_ptr<TFontFinder> Finder = detail::OpenFontFinder(Shipped.parent_path().string());
  ASSERT_NE(Finder, nullptr);
  for (const char* Family : {"MS Sans Serif", "Arial", ""}) {
    const TFontFile File = Finder->Find(Family, 0);
    EXPECT_EQ(fs::path(File.Path), Shipped) << Family;
    EXPECT_EQ(File.Index, 0);
  }
  // Asked for a character, the finder looks beyond the family's own font: there is none.
  EXPECT_TRUE(Finder->Find("MS Sans Serif", U'\u4E2D').Path.empty());

  const fs::path Empty = test_system::MakeTempFolder();
  const std::unique_ptr<TFontFinder> Bare = detail::OpenFontFinder(Empty.string());
  ASSERT_NE(Bare, nullptr);
  EXPECT_TRUE(Bare->Find("MS Sans Serif", 0).Path.empty());
  std::error_code Ignored;
  fs::remove_all(Empty, Ignored);
}

TEST(NullFonts, FontBytesAreTheWholeFileOrNothing) {
  const fs::path Shipped = ShippedFont();
  const TFontBytes Bytes(Shipped.string());
  ASSERT_NE(Bytes.Data(), nullptr);
  EXPECT_EQ(Bytes.Size(), fs::file_size(Shipped));
  const TFontBytes Missing((Shipped.parent_path() / "no-such-font.ttf").string());
  EXPECT_EQ(Missing.Data(), nullptr);
  EXPECT_EQ(Missing.Size(), 0u);
}

}  // namespace
