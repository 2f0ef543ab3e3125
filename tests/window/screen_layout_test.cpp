// What the window draws where, read back from its drawing surface at the surface sizes
// that matter: the default window, a larger and a smaller one, one whose width decides the
// square's size, and one too small for a single pixel per square.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "BrikkonCtrl.h"
#include "BrikkonFrm.h"
#include "Classes.h"
#include "Graphics.h"
#include "RedrawSet.h"
#include "WindowFixture.h"

namespace {

struct TLayoutCase {
  int Width;
  int Height;
  int Cell;
  int Top;
  int Left;
  TRect ScoreBox;  // board columns 12 to 15, digits 17/12 of a square high
};

// Worked out from the rule: the square is (height - 10) div 20 or (width - 10) div 22,
// whichever is smaller, and the board is centred with the odd pixel right of or below it.
const TLayoutCase LayoutCases[] = {
    {536, 348, 16, 14, 188, {380, 174, 444, 196}},  // the window as it opens
    {640, 480, 23, 10, 205, {481, 240, 573, 272}},
    {320, 240, 11, 10, 105, {237, 120, 281, 135}},
    {241, 430, 10, 115, 70, {190, 215, 230, 229}},  // the width decides: the height alone would allow 21
};

std::string CaseName(const ::testing::TestParamInfo<TLayoutCase>& Info) {
  return std::to_string(Info.param.Width) + "x" + std::to_string(Info.param.Height);
}

class ScreenLayout : public BrikkonWindowTest, public ::testing::WithParamInterface<TLayoutCase> {
 protected:
  void SetUp() override {
    BrikkonWindowTest::SetUp();
    Start();
    if (GetParam().Width != 536 || GetParam().Height != 348) Resize(GetParam().Width, GetParam().Height);
  }
  int c() const { return CellSize; }
  // Board square (Col, Row), in surface pixels.
  TRect Square(int Col, int Row) const {
    return Rect(BoardLeft + Col * c(), BoardTop + Row * c(), BoardLeft + (Col + 1) * c(), BoardTop + (Row + 1) * c());
  }
  // The digit of board column Col in the score's row.
  TRect DigitCell(int Col) const {
    const int Top = BoardTop + 10 * c();
    return Rect(BoardLeft + Col * c(), Top, BoardLeft + (Col + 1) * c(), Top + (17 * c()) / 12);
  }
  bool HasInk(const TRect& Area) const {
    for (int Y = Area.Top; Y < Area.Bottom; ++Y)
      for (int X = Area.Left; X < Area.Right; ++X)
        if (colour::IsRedInk(Pixel(X, Y))) return true;
    return false;
  }
  bool AllBlack(const TRect& Area) const {
    for (int Y = Area.Top; Y < Area.Bottom; ++Y)
      for (int X = Area.Left; X < Area.Right; ++X)
        if (Pixel(X, Y) != colour::Black) return false;
    return true;
  }
  // Menu slot Slot (1 at the top) in the surface's own squares.
  TRect Button(int Slot) const { return Rect(c(), (2 * Slot - 1) * c(), 6 * c(), 2 * Slot * c()); }
};

TEST_P(ScreenLayout, SquareAndBoardFollowTheSurfaceAndTheWellIsBlueToItsEdges) {
  const TLayoutCase& Case = GetParam();
  ASSERT_EQ(Form->DXDraw->SurfaceWidth(), Case.Width);
  ASSERT_EQ(Form->DXDraw->SurfaceHeight(), Case.Height);
  EXPECT_EQ(CellSize, Case.Cell);
  EXPECT_EQ(BoardTop, Case.Top);
  EXPECT_EQ(BoardLeft, Case.Left);

  // The four corner squares are empty at the start (blocks come in at columns 3 to 6):
  // their outermost pixels are blue, and the pixel beyond each edge is black.
  const int Right = BoardLeft + 10 * c() - 1;
  const int Bottom = BoardTop + 20 * c() - 1;
  for (const auto& [X, Y] : {std::pair{BoardLeft, BoardTop}, std::pair{Right, BoardTop}, std::pair{BoardLeft, Bottom},
                             std::pair{Right, Bottom}}) {
    EXPECT_EQ(Pixel(X, Y), colour::Blue) << X << "," << Y;
  }
  EXPECT_EQ(Pixel(BoardLeft - 1, BoardTop), colour::Black);
  EXPECT_EQ(Pixel(Right + 1, BoardTop), colour::Black);
  EXPECT_EQ(Pixel(BoardLeft, BoardTop - 1), colour::Black);
  EXPECT_EQ(Pixel(BoardLeft, Bottom + 1), colour::Black);
}

// Settled squares of every kind are drawn, kind 2 too: leaving kind 2 out would show holes
// in the heap where the engine has squares.
TEST_P(ScreenLayout, SettledSquaresOfEveryKindAndTheFallingBlockAreDrawnAtTheirSquares) {
  for (std::uint8_t Kind = 1; Kind <= 7; ++Kind) Game->Board[19][Kind - 1] = Kind;
  PutBlock(2, BlockShapes[1]);  // three across on row 0 (columns 3 to 5), one under the middle
  Form->RedrawSet.Mark(rrBoard);
  Settle();

  for (int Kind = 1; Kind <= 7; ++Kind) {
    EXPECT_EQ(CellPixel(Kind - 1, 19), colour::BlockFace[Kind]) << "kind " << Kind;
    EXPECT_TRUE(DrawnAs(Kind, Square(Kind - 1, 19))) << "kind " << Kind;
  }
  EXPECT_EQ(CellPixel(7, 19), colour::Blue);
  EXPECT_EQ(CellPixel(0, 18), colour::Blue);
  for (const auto& [Col, Row] : {std::pair{3, 0}, std::pair{4, 0}, std::pair{5, 0}, std::pair{4, 1}}) {
    EXPECT_EQ(CellPixel(Col, Row), colour::BlockFace[2]) << Col << "," << Row;
    EXPECT_TRUE(DrawnAs(2, Square(Col, Row)));
  }
  EXPECT_EQ(CellPixel(3, 1), colour::Blue);
  EXPECT_EQ(CellPixel(6, 0), colour::Blue);
}

TEST_P(ScreenLayout, ScoreDigitsStandRightToLeftFromColumnFifteen) {
  // 0: one digit in column 15, the box's last; the rest of the box and the columns beside
  // it are empty.
  const TRect& Box = GetParam().ScoreBox;
  ASSERT_EQ(DigitCell(15), Rect(Box.Right - c(), Box.Top, Box.Right, Box.Bottom));
  EXPECT_TRUE(DrawnAs(imgDigit0, DigitCell(15)));
  EXPECT_TRUE(HasInk(DigitCell(15)));
  for (int Col : {10, 11, 12, 13, 14, 16}) EXPECT_FALSE(HasInk(DigitCell(Col))) << "column " << Col;
  EXPECT_TRUE(AllBlack(
      Rect(BoardLeft + 12 * c(), BoardTop + 10 * c(), BoardLeft + 15 * c(), BoardTop + 10 * c() + (17 * c()) / 12)));

  // 12345: five digits, the fifth in column 11 outside the box.
  Game->SetScore(12345);
  Settle();
  for (int Col = 11; Col <= 15; ++Col) {
    const int Digit = Col - 10;  // 1 in column 11 ... 5 in column 15
    EXPECT_TRUE(DrawnAs(imgDigit0 + Digit, DigitCell(Col))) << "column " << Col;
    EXPECT_TRUE(HasInk(DigitCell(Col))) << "column " << Col;
  }
  EXPECT_FALSE(HasInk(DigitCell(10)));
  EXPECT_FALSE(HasInk(DigitCell(16)));
}

// Raised buttons have a light top-left edge, pressed ones (a state that is on) a dark one;
// a point left of every caption shows the face.
TEST_P(ScreenLayout, MenuButtonsShowTheirPictureForEachStateAndView) {
  const auto Pressed = [this](int Slot) { return colour::Red(Pixel(Button(Slot).Left, Button(Slot).Top)) <= 140; };
  const auto Raised = [this](int Slot) {
    const std::uint32_t Corner = Pixel(Button(Slot).Left, Button(Slot).Top);
    return colour::Red(Corner) == 255 && colour::Green(Corner) >= 150;
  };
  const auto Face = [this](int Slot) { return Pixel(c() + (5 * c()) / 16, Button(Slot).Top + c() / 2); };

  // At start: full screen off, game view, sound on.
  const int AtStart[] = {imgNewGame, imgFullScreenOff, imgHighScoresOff, imgSoundOn, imgExit};
  for (int Slot = 1; Slot <= 5; ++Slot) {
    EXPECT_TRUE(DrawnAs(AtStart[Slot - 1], Button(Slot))) << "slot " << Slot;
    EXPECT_EQ(Face(Slot), colour::Magenta) << "slot " << Slot;
    EXPECT_EQ(Slot == 4 ? Pressed(Slot) : Raised(Slot), true) << "slot " << Slot;
  }
  // Between the buttons and right of them: black.
  EXPECT_EQ(Pixel(c() + c() / 2, 2 * c() + c() / 2), colour::Black);
  EXPECT_EQ(Pixel(6 * c(), c() + c() / 2), colour::Black);

  // Every state turned over: sound off, high-score view, full screen on.
  Form->SoundEnabled->Execute();
  Form->HighScores->Execute();
  Form->FullScreen->Checked = true;
  Form->RedrawSet.Mark(rrMenu);
  Settle();
  const int Turned[] = {imgNewGame, imgFullScreenOn, imgHighScoresOn, imgSoundOff, imgExit};
  for (int Slot = 1; Slot <= 5; ++Slot) {
    EXPECT_TRUE(DrawnAs(Turned[Slot - 1], Button(Slot))) << "slot " << Slot;
    EXPECT_EQ(Face(Slot), colour::Magenta) << "slot " << Slot;
    EXPECT_EQ(Slot == 2 || Slot == 3 ? Pressed(Slot) : Raised(Slot), true) << "slot " << Slot;
  }
  Form->FullScreen->Checked = false;
}

TEST_P(ScreenLayout, BannerCoversTwoRowsFromCurtainRow) {
  LandHere();
  Tick();  // the block settles at the top, the next cannot come in: the game is over
  ASSERT_TRUE(Game->GameOver);
  ASSERT_EQ(Form->CurtainRow, 1);
  Settle();
  const auto Banner = [this](int Row) {
    return Rect(BoardLeft, BoardTop + Row * c(), BoardLeft + 10 * c(), BoardTop + (Row + 2) * c());
  };
  EXPECT_TRUE(DrawnAs(imgGameOver, Banner(1)));
  EXPECT_EQ(Pixel(BoardLeft + c() / 2, BoardTop + 2 * c()), colour::Magenta);
  EXPECT_EQ(CellPixel(0, 0), colour::Blue);
  EXPECT_EQ(CellPixel(0, 3), colour::Blue);

  for (int Ticks = 0; Ticks < 4; ++Ticks) Tick();
  ASSERT_EQ(Form->CurtainRow, 5);
  Settle();
  EXPECT_TRUE(DrawnAs(imgGameOver, Banner(5)));
  for (int Row : {1, 2, 3, 4, 7}) EXPECT_EQ(CellPixel(0, Row), colour::Blue) << "row " << Row;
}

// Red text on black over the board's top rows: place, name, and the score ending at the
// board's right edge, its black box covering what lies beneath of a long name.
TEST_P(ScreenLayout, HighScoreViewListsPlaceNameAndScoreRedOnBlack) {
  Form->HighScoreTable->Add(12345, "Ann");
  Form->HighScoreTable->Add(7, std::string(40, 'W'));
  Form->HighScoreTable->Add(7, "Bo");
  Form->HighScoreTable->Add(5, "");  // a cancelled prompt
  Form->HighScores->Execute();
  Settle();
  ASSERT_EQ(Form->ViewMode, vmHighScores);

  const int Right = BoardLeft + 10 * c();  // the board's right edge, outside the rows
  const auto Row = [this, Right](int Place, int From, int To) {
    return Rect(BoardLeft + From, BoardTop + (Place - 1) * c(), std::min(BoardLeft + To, Right),
                BoardTop + Place * c());
  };
  const auto Ink = [this](const TRect& Area) {
    for (int Y = Area.Top; Y < Area.Bottom; ++Y)
      for (int X = Area.Left; X < Area.Right; ++X)
        if (Pixel(X, Y) != colour::Black) return true;
    return false;
  };
  const auto RightmostInk = [this](const TRect& Area) {
    int Last = -1;
    for (int Y = Area.Top; Y < Area.Bottom; ++Y)
      for (int X = Area.Left; X < Area.Right; ++X)
        if (Pixel(X, Y) != colour::Black && X > Last) Last = X;
    return Last;
  };

  // Only red on black in the whole board rectangle, pure red where a glyph is solid.
  bool SolidRed = false;
  for (int Y = BoardTop; Y < BoardTop + 20 * c(); ++Y) {
    for (int X = BoardLeft; X < Right; ++X) {
      const std::uint32_t P = Pixel(X, Y);
      ASSERT_EQ(P & 0x00FFFF, 0u) << "not red on black at " << X << "," << Y;
      SolidRed = SolidRed || P == 0xFF0000;
    }
  }
  EXPECT_TRUE(SolidRed);

  for (int Place = 1; Place <= 4; ++Place) {
    EXPECT_TRUE(Ink(Row(Place, 0, c()))) << "place number of row " << Place;
    const int Last = RightmostInk(Row(Place, 0, 10 * c()));
    EXPECT_GE(Last, Right - 1 - c() / 4) << "score of row " << Place << " ends at the board's edge";
    EXPECT_EQ(Pixel(Right, BoardTop + (Place - 1) * c() + c() / 2), colour::Black);
  }
  EXPECT_TRUE(Ink(Row(1, c() + c() / 2, 3 * c()))) << "the name Ann";
  EXPECT_FALSE(Ink(Row(4, 2 * c(), 8 * c()))) << "a cancelled prompt leaves the name empty";
  EXPECT_FALSE(Ink(Rect(BoardLeft, BoardTop + 4 * c(), Right, BoardTop + 20 * c()))) << "no board in this view";

  // Rows 2 and 3 have the same score: inside the score's box they match pixel for pixel,
  // though the long name of row 2 runs on right up to the box.
  TCanvas& Canvas = Form->DXDraw->Surface()->Canvas();
  Canvas.Font.Height = c();
  const int ScoreWidth = Canvas.TextWidth("7");
  ASSERT_GT(ScoreWidth, 0);
  for (int Y = 0; Y < c(); ++Y)
    for (int X = Right - ScoreWidth; X < Right; ++X)
      ASSERT_EQ(Pixel(X, BoardTop + c() + Y), Pixel(X, BoardTop + 2 * c() + Y)) << X << "," << Y;
  EXPECT_TRUE(Ink(Row(2, 10 * c() - ScoreWidth - c() / 2, 10 * c() - ScoreWidth)));
  EXPECT_FALSE(Ink(Row(3, 10 * c() - ScoreWidth - c() / 2, 10 * c() - ScoreWidth)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout, ::testing::ValuesIn(LayoutCases), CaseName);

// Narrower than 32 or lower than 30 pixels, no square gets a pixel: the surface stays black,
// whatever the board, the score, the banner or the view hold.
TEST_F(BrikkonWindowTest, SurfaceTooSmallForOnePixelPerSquareShowsOnlyBlack) {
  Start();
  for (std::uint8_t Kind = 1; Kind <= 7; ++Kind) Game->Board[19][Kind - 1] = Kind;
  Game->SetScore(12345);
  Form->HighScoreTable->Add(50, "Ann");
  Resize(30, 30);
  ASSERT_EQ(Form->DXDraw->SurfaceWidth(), 30);
  ASSERT_EQ(Form->DXDraw->SurfaceHeight(), 30);
  EXPECT_EQ(CellSize, 0);
  EXPECT_EQ(BoardTop, 15);
  EXPECT_EQ(BoardLeft, 15);

  const auto AllBlack = [this] {
    for (int Y = 0; Y < 30; ++Y)
      for (int X = 0; X < 30; ++X)
        if (Pixel(X, Y) != colour::Black) return ::testing::AssertionFailure() << "at " << X << "," << Y;
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(AllBlack());

  LandHere();
  Tick();
  ASSERT_TRUE(Game->GameOver);
  Settle();
  EXPECT_TRUE(AllBlack()) << "with the banner";

  Form->HighScores->Execute();
  Settle();
  EXPECT_TRUE(AllBlack()) << "in the high-score view";

  // No buttons on screen, none under the mouse: every band would shrink onto pixel (0, 0).
  Click(0, 0);
  EXPECT_FALSE(App->Terminated());
  EXPECT_EQ(Form->ViewMode, vmHighScores);
  EXPECT_TRUE(Form->SoundEnabled->Checked);
}

}  // namespace
