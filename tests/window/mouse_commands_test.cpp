// The menu column under the mouse, and the commands it runs.
#include <cstddef>
#include <string>

#include "BrikkonFrm.h"
#include "Classes.h"
#include "RedrawSet.h"
#include "WindowFixture.h"

namespace {

struct TClickCase {
  const char* Name;
  int X;  // in squares of 16 pixels (the window as it opens), plus Dx pixels
  int Y;
  int Dx;
  int Dy;
  Uint8 Button;
  bool RunsNewGame;
};

// Band 1 reaches from (c, c) to (6c, 2c), both edges included: one pixel further right and
// down than its picture.
const TClickCase ClickCases[] = {
    {"FarCorner", 6, 2, 0, 0, SDL_BUTTON_LEFT, true},
    {"NearCorner", 1, 1, 0, 0, SDL_BUTTON_LEFT, true},
    {"OnePixelRightOfTheBand", 6, 2, 1, 0, SDL_BUTTON_LEFT, false},
    {"OnePixelBelowTheBand", 6, 2, 0, 1, SDL_BUTTON_LEFT, false},
    {"JustAboveTheNextBand", 3, 3, 0, -1, SDL_BUTTON_LEFT, false},
    {"OnePixelLeftOfTheBand", 1, 1, -1, 0, SDL_BUTTON_LEFT, false},
    {"OnePixelAboveTheBand", 1, 1, 0, -1, SDL_BUTTON_LEFT, false},
    {"RightButton", 3, 1, 5, 5, SDL_BUTTON_RIGHT, true},
    {"MiddleButton", 3, 1, 5, 5, SDL_BUTTON_MIDDLE, true},
};

class MenuClick : public BrikkonWindowTest, public ::testing::WithParamInterface<TClickCase> {};

TEST_P(MenuClick, NewGameBandTakesBothEdges) {
  Start();
  ASSERT_EQ(CellSize, 16);
  Game->SetScore(7);
  Game->Board[19][0] = 3;
  const TClickCase& Case = GetParam();
  Click(Case.X * 16 + Case.Dx, Case.Y * 16 + Case.Dy, Case.Button);
  EXPECT_EQ(Game->Score == 0 && Game->Board[19][0] == 0, Case.RunsNewGame);
  EXPECT_EQ(Form->ViewMode, vmGame);
  EXPECT_FALSE(Form->FullScreen->Checked);
  EXPECT_FALSE(App->Terminated());
}

INSTANTIATE_TEST_SUITE_P(Edges, MenuClick, ::testing::ValuesIn(ClickCases),
                         [](const ::testing::TestParamInfo<TClickCase>& Info) { return Info.param.Name; });

using MenuCommands = BrikkonWindowTest;

// The game goes on behind the table; a new game always brings the game view back.
TEST_F(MenuCommands, HighScoresTogglesTheViewAndNewGameReturnsToTheGame) {
  Start();
  const int c = CellSize;
  Click(c, 5 * c);
  EXPECT_EQ(Form->ViewMode, vmHighScores);
  const int Row = Game->Current[0].Y;
  Tick();
  EXPECT_EQ(Game->Current[0].Y, Row + 1) << "the game is not paused";
  Click(6 * c, 6 * c);
  EXPECT_EQ(Form->ViewMode, vmGame);

  Form->HighScores->Execute();
  ASSERT_EQ(Form->ViewMode, vmHighScores);
  Key(SDLK_n, KMOD_LCTRL);
  EXPECT_EQ(Form->ViewMode, vmGame);
  Form->HighScores->Execute();
  ASSERT_EQ(Form->ViewMode, vmHighScores);
  Click(c, c);
  EXPECT_EQ(Form->ViewMode, vmGame);
}

TEST_F(MenuCommands, SoundButtonTurnsSoundOffAndOnAndTheButtonFollows) {
  Start();
  const int c = CellSize;
  const TRect SoundButton = Rect(c, 7 * c, 6 * c, 8 * c);
  ASSERT_TRUE(Form->SoundEnabled->Checked);
  Click(6 * c, 8 * c);
  EXPECT_FALSE(Form->SoundEnabled->Checked);
  EXPECT_TRUE(Form->RedrawSet.FirstFrame(rrMenu));
  Settle();
  EXPECT_TRUE(DrawnAs(imgSoundOff, SoundButton));
  Click(c, 7 * c);
  EXPECT_TRUE(Form->SoundEnabled->Checked);
  Settle();
  EXPECT_TRUE(DrawnAs(imgSoundOn, SoundButton));
}

// The fifth button closes the program; the options are written on the way out.
TEST_F(MenuCommands, ExitButtonClosesAndTheOptionsAreWritten) {
  Start();
  const int c = CellSize;
  Form->SoundEnabled->Execute();  // sound off
  Click(6 * c + 1, 9 * c);
  EXPECT_FALSE(App->Terminated()) << "right of the band";
  Click(6 * c, 10 * c);
  EXPECT_TRUE(App->Terminated());

  delete Form;
  Form = nullptr;
  const std::string Store = ReadStore();
  const std::size_t Section = Store.find("[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\Options]");
  ASSERT_NE(Section, std::string::npos) << Store;
  EXPECT_NE(Store.find("\"FullScreen\"=\"0\"", Section), std::string::npos) << Store;
  EXPECT_NE(Store.find("\"Sound\"=\"0\"", Section), std::string::npos) << Store;
}

}  // namespace
