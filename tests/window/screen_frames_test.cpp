// Frames: how many a change costs, what each of them draws, and that nothing is shown
// while the drawing component cannot draw.
#include "BrikkonFrm.h"
#include "RedrawSet.h"
#include "../support/TestSystem.h"
#include "WindowFixture.h"
#include <cstdint>
#include <string>

namespace {

using ScreenFrames = BrikkonWindowTest;

TEST_F(ScreenFrames, WindowedOneMarkGivesExactlyOneFrame) {
  Start();
  ASSERT_FALSE(Form->PageFlipping);
  ASSERT_TRUE(Form->RedrawSet.Empty());

  Form->RedrawSet.Mark(rrScore);
  auto Passes = IdlePasses();
  ASSERT_EQ(Passes.size(), 1u);
  EXPECT_TRUE(Passes[0].Presented);
  EXPECT_TRUE(Passes[0].Score);
  EXPECT_FALSE(Passes[0].Menu);
  EXPECT_FALSE(Passes[0].Board);

  // A step of the block marks the menu (its sound cue) and the board: still one frame.
  Tick();
  Passes = IdlePasses();
  ASSERT_EQ(Passes.size(), 1u);
  EXPECT_TRUE(Passes[0].Presented && Passes[0].Menu && Passes[0].Board && Passes[0].Score);

  // Nothing marked: the application sleeps without a frame.
  EXPECT_EQ(PresentedFrames(), 0);
}

// With two pages, a menu redraw takes three frames: the first two draw menu, board and
// score (one on each page), and the second's menu redraw marks board and score afresh,
// so a third draws those once more. Then the application sleeps.
TEST_F(ScreenFrames, PageFlippingMenuRedrawTakesThreeFrames) {
  if (const std::string Missing = test_system::DummyFullScreenMissing(); !Missing.empty()) GTEST_SKIP() << Missing;
  Start();
  Form->FullScreen->Execute();
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  ASSERT_TRUE(Form->PageFlipping);
  Settle();
  ASSERT_TRUE(Form->RedrawSet.Empty());
  ASSERT_EQ(Shown()->w, Form->DXDraw->SurfaceWidth());
  ASSERT_EQ(Shown()->h, Form->DXDraw->SurfaceHeight());

  Form->RedrawSet.Mark(rrMenu);
  const auto Passes = IdlePasses();
  ASSERT_EQ(Passes.size(), 3u);
  for (int Frame = 0; Frame < 3; ++Frame) {
    SCOPED_TRACE(Frame + 1);
    EXPECT_TRUE(Passes[Frame].Presented);
    EXPECT_EQ(Passes[Frame].Menu, Frame < 2);
    EXPECT_TRUE(Passes[Frame].Board);
    EXPECT_TRUE(Passes[Frame].Score);
  }
  EXPECT_TRUE(Form->RedrawSet.Empty());

  // A board mark alone: drawn on this page, then once more on the other.
  Form->RedrawSet.Mark(rrBoard);
  const auto Board = IdlePasses();
  ASSERT_EQ(Board.size(), 2u);
  for (const TPass& Pass : Board) EXPECT_TRUE(Pass.Presented && Pass.Board && !Pass.Menu && !Pass.Score);
}

// Held back by the view or the game state, a region's marks are carried all the same: in
// the high-score view a menu redraw is three frames, the third drawing nothing new.
TEST_F(ScreenFrames, PageFlippingHighScoreViewThirdFrameOnlyPresents) {
  if (const std::string Missing = test_system::DummyFullScreenMissing(); !Missing.empty()) GTEST_SKIP() << Missing;
  Start();
  Form->FullScreen->Execute();
  ASSERT_TRUE(Form->PageFlipping);
  Form->HighScores->Execute();
  Settle();
  ASSERT_TRUE(Form->RedrawSet.Empty());

  Form->RedrawSet.Mark(rrMenu);
  const auto Passes = IdlePasses();
  ASSERT_EQ(Passes.size(), 3u);
  EXPECT_TRUE(Passes[0].Menu && Passes[1].Menu);
  EXPECT_TRUE(Passes[2].Presented);
  EXPECT_FALSE(Passes[2].Menu || Passes[2].Board || Passes[2].Score);
}

TEST_F(ScreenFrames, NothingIsPresentedWhileTheComponentCannotDrawAndTheMarksSurvive) {
  Start();
  Form->DXDraw->Finalize();
  Form->RedrawSet.Mark(rrScore);
  Form->RedrawSet.Mark(rrBoard);
  const std::uint16_t Marks = Form->RedrawSet.Bits();

  for (int Pass = 0; Pass < 3; ++Pass) {
    Paint(Shown(), colour::Unpresented);
    EXPECT_FALSE(App->Idle()) << "the idle handler keeps asking to be called";
    EXPECT_EQ(ShownPixel(0, 0), colour::Unpresented);
    EXPECT_EQ(ShownPixel(BoardLeft, BoardTop), colour::Unpresented);
    EXPECT_EQ(Form->RedrawSet.Bits(), Marks);
  }

  // Once it can draw again, everything is drawn and the marks are gone.
  Form->DXDraw->Initialize();
  EXPECT_GE(PresentedFrames(), 1);
  EXPECT_TRUE(Form->RedrawSet.Empty());
  EXPECT_EQ(Pixel(BoardLeft, BoardTop), colour::Blue);
}

// The banner stays on screen when the menu is redrawn after the game ended (a click on a
// button, any sound cue), not only after the next mark-all.
TEST_F(ScreenFrames, BannerSurvivesMenuRedrawWhileTheGameIsOver) {
  Start();
  LandHere();
  Tick();
  ASSERT_TRUE(Game->GameOver);
  for (int Ticks = 0; Ticks < 20; ++Ticks) Tick();
  ASSERT_EQ(Form->CurtainRow, 18);
  Settle();
  ASSERT_TRUE(Form->RedrawSet.Empty());
  const int BannerX = BoardLeft + CellSize / 2;
  const int BannerY = BoardTop + 19 * CellSize;
  ASSERT_EQ(Pixel(BannerX, BannerY), colour::Magenta);

  Form->SoundEnabled->Execute();  // its cue marks the menu
  const auto Passes = IdlePasses();
  ASSERT_EQ(Passes.size(), 1u);
  EXPECT_TRUE(Passes[0].Menu);
  EXPECT_TRUE(Passes[0].Curtain);
  EXPECT_EQ(Pixel(BannerX, BannerY), colour::Magenta);
}

// During play a banner mark draws nothing: the banner belongs to a game that is over.
TEST_F(ScreenFrames, BannerIsNotDrawnDuringPlay) {
  Start();
  Form->RedrawSet.Mark(rrCurtain);
  Form->RedrawSet.Mark(rrBoard);
  Settle();
  EXPECT_EQ(Pixel(BoardLeft + CellSize / 2, BoardTop + CellSize), colour::Blue);
  EXPECT_TRUE(Form->RedrawSet.Empty());
}

}  // namespace
