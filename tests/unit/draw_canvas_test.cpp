// The canvas of a drawing surface: text in a filled rectangle, clipped to it, at a line height
// given in pixels, in the installed substitute of "MS Sans Serif" and, for letters it lacks,
// in another installed font that has them (the tests install one with Chinese, Japanese and
// Korean letters).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Classes.h"
#include "DXDraws.h"
#include "Utf8.h"
#include "video/detail/TextLibraries.h"
#include "draw_test_support.h"
#include "../support/TestSystem.h"

namespace {

using drawtest::CountOther;
using drawtest::CountOtherOutside;
using drawtest::White;

// Where the canvas wrote anything but Background.
struct TInk {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;  // right and bottom outside
  bool Any() const { return Right >= 0; }
};

TInk InkOf(const TDirectDrawSurface& Surface, std::uint32_t Background) {
  TInk Ink;
  for (int Y = 0; Y < Surface.Height(); ++Y)
    for (int X = 0; X < Surface.Width(); ++X)
      if (Surface.Pixel(X, Y) != Background) {
        Ink.Left = std::min(Ink.Left, X);
        Ink.Top = std::min(Ink.Top, Y);
        Ink.Right = std::max(Ink.Right, X + 1);
        Ink.Bottom = std::max(Ink.Bottom, Y + 1);
      }
  return Ink;
}

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Surface.SetSize(400, 120);
    Surface.Fill(White);
    Canvas().Brush.Color = clBlack;
    Canvas().Font.Color = clRed;
  }
  TCanvas& Canvas() { return Surface.Canvas(); }
  TDirectDrawSurface Surface;
};

TEST_F(CanvasTest, TextRectFillsItsRectangleWithTheBrushAndWritesInTheFontColour) {
  const TRect Box = Rect(20, 10, 300, 40);
  Canvas().Font.Height = 24;
  Canvas().TextRect(Box, 20, 10, "1: Ann");
  EXPECT_EQ(CountOtherOutside(Surface, Box, White), 0);
  int Red = 0, Black = 0;
  for (int Y = Box.Top; Y < Box.Bottom; ++Y)
    for (int X = Box.Left; X < Box.Right; ++X) {
      const std::uint32_t Colour = Surface.Pixel(X, Y);
      if (Colour == 0xFF0000) ++Red;
      if (Colour == 0x000000) ++Black;
      // Smoothed edges mix the font colour into the brush: never any green or blue.
      ASSERT_EQ(Colour & 0x00FFFF, 0u) << X << "," << Y;
    }
  EXPECT_GT(Red, 0);
  EXPECT_GT(Black, Red);
  // Without text the rectangle is only filled.
  Canvas().Brush.Color = RGBColor(0, 0, 255);
  Canvas().TextRect(Rect(0, 50, 10, 60), 0, 50, "");
  EXPECT_EQ(CountOther(Surface, Rect(0, 50, 10, 60), 0x0000FF), 0);
}

TEST_F(CanvasTest, TextIsClippedToTheRectangle) {
  // Text that starts left of its box and runs far past its right edge.
  Canvas().Font.Height = 30;
  const TRect Box = Rect(40, 20, 90, 45);
  Canvas().TextRect(Box, 25, 15, "WWWWWWWWWWWWWWWW");
  EXPECT_EQ(CountOtherOutside(Surface, Box, White), 0);
  EXPECT_TRUE(InkOf(Surface, White).Any());
}

// Counts the bytes of text the canvas hands the font library to be drawn.
struct TDrawnText {
  static inline std::size_t Bytes = 0;
  static inline decltype(&::TTF_RenderUTF8_Blended) Real = nullptr;
  static SDL_Surface* SDLCALL Render(TTF_Font* Font, const char* Text, SDL_Color Colour) {
    Bytes += std::strlen(Text);
    return Real(Font, Text, Colour);
  }
  // The library's table is an ordinary object the canvas reads through a const view.
  static detail::TTextLibraries& Table() { return *const_cast<detail::TTextLibraries*>(detail::TextLibraries()); }
  TDrawnText() {
    Real = Table().TTF_RenderUTF8_Blended;
    Table().TTF_RenderUTF8_Blended = &Render;
  }
  ~TDrawnText() { Table().TTF_RenderUTF8_Blended = Real; }
  TDrawnText(const TDrawnText&) = delete;
  TDrawnText& operator=(const TDrawnText&) = delete;
};

// A name from a hand-edited settings file may be of any length. What lies beyond the edge is
// not drawn, yet what is seen is what drawing the whole line showed.
TEST_F(CanvasTest, ALongNameIsDrawnOnlyUpToTheEdgeAndLooksAsWhenDrawnWhole) {
  Canvas().Font.Height = 24;
  ASSERT_NE(detail::TextLibraries(), nullptr);
  const TRect Column = Rect(20, 10, 140, 40);
  std::string Long = "1: ";
  while (Long.size() < 50000) Long += "AVery WaTo Lyaj Tomé ";  // kerning pairs, accents, descenders
  // The shortest start of it that reaches two lines past the column's edge: the most that can
  // matter there, and little enough to be drawn whole in a wider box.
  std::string Reaching;
  for (std::size_t I = 0; Canvas().TextWidth(Reaching) < Column.Right - Column.Left + 2 * 24;)
    Utf8::Append(Reaching, *Utf8::Decode(Long, I, Utf8::TBadBytes::Replace));
  ASSERT_LT(Canvas().TextWidth(Reaching), 400 - Column.Left - 24);

  Canvas().TextRect(Rect(Column.Left, Column.Top, 400, Column.Bottom), Column.Left, Column.Top, Reaching);
  std::vector<std::uint32_t> Whole;
  for (int Y = Column.Top; Y < Column.Bottom; ++Y)
    for (int X = Column.Left; X < Column.Right; ++X) Whole.push_back(Surface.Pixel(X, Y));

  Surface.Fill(White);
  TDrawnText Drawn;
  Canvas().TextRect(Column, Column.Left, Column.Top, Long);
  EXPECT_LE(TDrawnText::Bytes, Reaching.size()) << "of " << Long.size();
  EXPECT_EQ(CountOtherOutside(Surface, Column, White), 0);
  std::vector<std::uint32_t> Cut;
  for (int Y = Column.Top; Y < Column.Bottom; ++Y)
    for (int X = Column.Left; X < Column.Right; ++X) Cut.push_back(Surface.Pixel(X, Y));
  EXPECT_TRUE(Cut == Whole) << "the pixels in the column differ";
  // Its whole width is still measured.
  EXPECT_GT(Canvas().TextWidth(Long), 1000 * Canvas().TextWidth(Reaching));
}

TEST_F(CanvasTest, AFontHeightOfNPixelsMakesALineNPixelsHigh) {
  for (int Height : {10, 13, 16, 23, 40, 60}) {
    Surface.Fill(White);
    Canvas().Brush.Color = clWhite;
    Canvas().Font.Height = Height;
    // Capitals, descenders and brackets: the full height of a line.
    Canvas().TextRect(Rect(0, 0, 400, 120), 5, 10, "Hgjpqy|()[]");
    const TInk Ink = InkOf(Surface, White);
    ASSERT_TRUE(Ink.Any()) << Height;
    EXPECT_GE(Ink.Top, 10) << Height;
    EXPECT_LE(Ink.Bottom, 10 + Height) << Height;
    // And the size chosen is not much smaller: the brackets reach over most of the line.
    EXPECT_LE(Ink.Top, 10 + Height / 4) << Height;
    EXPECT_GE(Ink.Bottom, 10 + Height * 3 / 4) << Height;
  }
}

TEST_F(CanvasTest, TextWidthGrowsWithTheTextAndHoldsItsInk) {
  Canvas().Font.Height = 20;
  EXPECT_EQ(Canvas().TextWidth(""), 0);
  const int One = Canvas().TextWidth("1");
  EXPECT_GT(One, 0);
  EXPECT_GT(Canvas().TextWidth("12"), One);
  EXPECT_GT(Canvas().TextWidth("12345"), Canvas().TextWidth("1234"));
  // A score is right-aligned by its width: its ink must end within that width.
  for (const std::string Text : {"12345", "-7", "0", "Wolfgang"}) {
    Surface.Fill(White);
    Canvas().Brush.Color = clWhite;
    const int Width = Canvas().TextWidth(Text);
    Canvas().TextRect(Rect(0, 0, 400, 120), 100, 10, Text);
    const TInk Ink = InkOf(Surface, White);
    ASSERT_TRUE(Ink.Any()) << Text;
    EXPECT_GE(Ink.Left, 100) << Text;
    EXPECT_LE(Ink.Right, 100 + Width) << Text;
  }
  const int Small = Canvas().TextWidth("12345");
  Canvas().Font.Height = 40;
  EXPECT_GT(Canvas().TextWidth("12345"), Small);
}

TEST_F(CanvasTest, NamesInOtherScriptsAreDrawn) {
  Canvas().Font.Height = 20;
  for (const std::string Name : {"Zoë Ångström", "Ωμέγα", "Пётр", "אבג"}) {
    Surface.Fill(White);
    Canvas().Brush.Color = clWhite;
    Canvas().TextRect(Rect(0, 0, 400, 120), 0, 0, Name);
    EXPECT_TRUE(InkOf(Surface, White).Any()) << Name;
    EXPECT_GT(Canvas().TextWidth(Name), 0) << Name;
  }
}

// Each pair: two names of one length in one script, whose letters the interface font lacks.
struct TNamePair {
  std::string First, Second;
};
const TNamePair FallbackPairs[] = {
    {"李小龍", "王大明"},  // Chinese
    {"さくら", "ひかり"},  // Japanese
    {"김민수", "이영희"},  // Korean
};

// The ink of Text drawn alone at (10, 10) on white, one line of Height pixels.
std::vector<std::uint32_t> Drawn(TDirectDrawSurface& Surface, const std::string& Text, int Height) {
  Surface.Fill(White);
  TCanvas& Canvas = Surface.Canvas();
  Canvas.Brush.Color = clWhite;
  Canvas.Font.Height = Height;
  Canvas.TextRect(Rect(0, 0, Surface.Width(), Surface.Height()), 10, 10, Text);
  std::vector<std::uint32_t> Pixels;
  for (int Y = 0; Y < Surface.Height(); ++Y)
    for (int X = 0; X < Surface.Width(); ++X) Pixels.push_back(Surface.Pixel(X, Y));
  return Pixels;
}

// Without a fallback every letter the font lacks is the same box, and two names of one length
// look alike: each letter must have a glyph of its own, on the line, as wide as measured.
TEST_F(CanvasTest, LettersTheFontLacksAreDrawnWithAnotherFontThatHasThem) {
  if (const std::string Missing = test_system::FontFallbackMissing(); !Missing.empty()) GTEST_SKIP() << Missing;
  for (const int Height : {13, 20, 40}) {
    for (const TNamePair& Pair : FallbackPairs) {
      const std::vector<std::uint32_t> First = Drawn(Surface, Pair.First, Height);
      const TInk Ink = InkOf(Surface, White);
      ASSERT_TRUE(Ink.Any()) << Pair.First;
      EXPECT_GE(Ink.Top, 10) << Pair.First << " at " << Height;
      EXPECT_LE(Ink.Bottom, 10 + Height) << Pair.First << " at " << Height;
      EXPECT_GE(Ink.Left, 10) << Pair.First;
      EXPECT_LE(Ink.Right, 10 + Canvas().TextWidth(Pair.First)) << Pair.First;
      // Three full-width letters: at least two lines' heights wide.
      EXPECT_GE(Ink.Right - Ink.Left, 2 * Height) << Pair.First << " at " << Height;
      EXPECT_NE(First, Drawn(Surface, Pair.Second, Height)) << Pair.First << " and " << Pair.Second << " look alike";
      // Each letter differs from the others: no two are the same box.
      std::vector<std::vector<std::uint32_t>> Letters;
      for (std::size_t At = 0; At < Pair.First.size(); At += 3)
        Letters.push_back(Drawn(Surface, Pair.First.substr(At, 3), Height));
      EXPECT_NE(Letters[0], Letters[1]) << Pair.First;
      EXPECT_NE(Letters[1], Letters[2]) << Pair.First;
    }
  }
}

// The score is right-aligned by its measured width, and the prompt's caret stands at the
// measured width of what precedes it: widths of mixed text must match its ink, and a text's
// width is the sum of its parts where the font changes.
TEST_F(CanvasTest, MixedScriptsAreMeasuredAsTheyAreDrawn) {
  const struct {
    std::string Head, Tail;
  } Cases[] = {
      {"Ann ", "李小龍"}, {"李小龍", " 12345"}, {"名前", "Zoë"}, {"7 김민수", " 7"}, {"Ωμέγα ", "さくら"},
  };
  for (const int Height : {13, 24}) {
    Canvas().Font.Height = Height;
    for (const auto& Case : Cases) {
      const std::string Text = Case.Head + Case.Tail;
      const int Width = Canvas().TextWidth(Text);
      EXPECT_EQ(Width, Canvas().TextWidth(Case.Head) + Canvas().TextWidth(Case.Tail)) << Text;
      constexpr int RightEdge = 380;
      Surface.Fill(White);
      Canvas().Brush.Color = clWhite;
      Canvas().TextRect(Rect(0, 0, 400, 120), RightEdge - Width, 10, Text);
      const TInk Ink = InkOf(Surface, White);
      ASSERT_TRUE(Ink.Any()) << Text;
      EXPECT_GE(Ink.Left, RightEdge - Width) << Text;
      EXPECT_LE(Ink.Right, RightEdge) << Text;
      EXPECT_GE(Ink.Right, RightEdge - Height / 4) << Text << ": ends short of its measured width";
    }
  }
}

// Right-to-left names are drawn in stored order, left to right, unshaped: the first letter
// stored stands leftmost, as it would alone.
TEST_F(CanvasTest, RightToLeftTextIsDrawnInStoredOrder) {
  const std::string Alef = "א", Gimel = "ג";
  Canvas().Font.Height = 24;
  const int AlefWidth = Canvas().TextWidth(Alef);
  const std::vector<std::uint32_t> Alone = Drawn(Surface, Alef, 24);
  const std::vector<std::uint32_t> Pair = Drawn(Surface, Alef + Gimel, 24);
  for (int Y = 0; Y < Surface.Height(); ++Y)
    for (int X = 0; X < 10 + AlefWidth; ++X) {
      const std::size_t At = static_cast<std::size_t>(Y * Surface.Width() + X);
      ASSERT_EQ(Pair[At], Alone[At]) << X << "," << Y;
    }
}

TEST_F(CanvasTest, MissingGlyphsAndBrokenTextNeverFail) {
  Canvas().Font.Height = 20;
  const std::vector<std::string> Texts = {"\xF0\x9F\x98\x80 \xF0\x9F\x80\x84",  // pictographs the font may lack
                                          "\xF4\x8F\xBF\xBF",                   // the last code point, unassigned
                                          "\xC3\x28",
                                          "\x80\x80",
                                          "\xE2\x82",
                                          "\xC0\xAF",
                                          "\xED\xA0\x80",
                                          "\xF4\x90\x80\x80",
                                          "\xFF\xFE\xFD",
                                          std::string("a\0b", 3),
                                          "\x01\x02\x1B[31m",
                                          std::string(300, 'M')};
  for (const std::string& Text : Texts) {
    const TRect Box = Rect(0, 30, 200, 60);
    Canvas().Brush.Color = clBlack;
    Canvas().TextRect(Box, 0, 30, Text);
    EXPECT_EQ(Surface.Pixel(199, 59) & 0x00FFFF, 0u);
    EXPECT_GE(Canvas().TextWidth(Text), 0);
  }
}

TEST_F(CanvasTest, TheCanvasWorksAgainAfterRelease) {
  Canvas().Font.Height = 20;
  Canvas().TextRect(Rect(0, 0, 100, 30), 0, 0, "Ann");
  Canvas().Release();
  Surface.Fill(White);
  Canvas().TextRect(Rect(0, 0, 100, 30), 0, 0, "Ann");
  EXPECT_EQ(CountOtherOutside(Surface, Rect(0, 0, 100, 30), White), 0);
  EXPECT_TRUE(InkOf(Surface, 0x000000).Any());
}

// Each byte that is not UTF-8 is drawn as U+FFFD, and what follows it as itself: a broken
// name shows where it is broken.
TEST_F(CanvasTest, EachBrokenByteIsDrawnAsAReplacementCharacter) {
  const std::string R = "\xEF\xBF\xBD";  // U+FFFD
  const struct {
    std::string Broken, Shown;
  } Cases[] = {
      {"a\x80z", "a" + R + "z"},
      {"\xE2\x82!", R + R + "!"},
      {"\xC3\x28", R + "("},
      {"\xED\xA0\x80x", R + R + R + "x"},
  };
  Canvas().Font.Height = 20;
  for (const auto& Case : Cases) {
    EXPECT_EQ(Canvas().TextWidth(Case.Broken), Canvas().TextWidth(Case.Shown)) << Case.Broken;
    EXPECT_EQ(Drawn(Surface, Case.Broken, 20), Drawn(Surface, Case.Shown, 20)) << Case.Broken;
  }
}

}  // namespace
