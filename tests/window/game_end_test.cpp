// The end of a game: the name prompt for a qualifying score, the entry it makes (stored at
// once), and the GAME OVER banner sliding down to rest on rows 18 and 19.
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BrikkonFrm.h"
#include "GameEndFixture.h"
#include "WindowFixture.h"

namespace {

// Ticks go on while the prompt is open and slide the banner; when the prompt closes the
// end-of-game call moves it once more.
TEST_F(GameEnd, QualifyingScoreOnATickPromptsWhileTheBannerSlides) {
  Start();
  Game->SetScore(5);
  std::vector<int> RowsDuringPrompt;
  DuringPrompt = [this, &RowsDuringPrompt] {
    RowsDuringPrompt.push_back(Form->CurtainRow);
    for (int Ticks = 0; Ticks < 3; ++Ticks) {
      Tick();
      RowsDuringPrompt.push_back(Form->CurtainRow);
    }
    EXPECT_TRUE(HighScoreSection().empty()) << "nothing entered before the prompt closes";
  };
  EndOnTick();
  DuringPrompt = nullptr;

  EXPECT_EQ(Prompts, std::vector<std::string>{"You have a high score !?|Enter your name:"});
  EXPECT_EQ(RowsDuringPrompt, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Form->CurtainRow, 4);
  ASSERT_EQ(Form->HighScoreTable->Count, 1);
  EXPECT_EQ(Form->HighScoreTable->GetName(1), "Tester");
  EXPECT_EQ(Form->HighScoreTable->GetScore(1), 5);

  // Stored as soon as it was entered, not only when the window closes.
  const std::string Section = HighScoreSection();
  EXPECT_NE(Section.find("\"Count\"=\"1\""), std::string::npos) << ReadStore();
  EXPECT_NE(Section.find("\"Name1\"=\"Tester\""), std::string::npos) << ReadStore();
  EXPECT_NE(Section.find("\"Score1\"=\"5\""), std::string::npos) << ReadStore();

  for (int Ticks = 0; Ticks < 14; ++Ticks) Tick();
  EXPECT_EQ(Form->CurtainRow, 18);
  Tick();
  EXPECT_EQ(Form->CurtainRow, 18) << "the banner rests on rows 18 and 19";
  Settle();
  EXPECT_EQ(Pixel(BoardLeft + CellSize / 2, BoardTop + 19 * CellSize), colour::Magenta);
  EXPECT_EQ(Errors, std::vector<std::string>{});
}

TEST_F(GameEnd, CancelledPromptEntersTheScoreWithAnEmptyName) {
  Start();
  Game->SetScore(12);
  PromptAnswer = std::nullopt;
  EndOnTick();
  ASSERT_EQ(Prompts.size(), 1u);
  ASSERT_EQ(Form->HighScoreTable->Count, 1);
  EXPECT_EQ(Form->HighScoreTable->GetName(1), "");
  EXPECT_EQ(Form->HighScoreTable->GetScore(1), 12);
  EXPECT_EQ(Form->CurtainRow, 1);
  const std::string Section = HighScoreSection();
  EXPECT_NE(Section.find("\"Name1\"=\"\""), std::string::npos) << ReadStore();
  EXPECT_NE(Section.find("\"Score1\"=\"12\""), std::string::npos) << ReadStore();
}

TEST_F(GameEnd, WithoutAQualifyingScoreTheBannerShowsAtOnceAndRestsSeventeenTicksLater) {
  Start();
  EndOnTick();
  EXPECT_TRUE(Prompts.empty());
  EXPECT_EQ(Form->HighScoreTable->Count, 0);
  EXPECT_EQ(Form->CurtainRow, 1);
  Settle();
  EXPECT_EQ(Pixel(BoardLeft + CellSize / 2, BoardTop + 2 * CellSize), colour::Magenta);

  for (int Ticks = 0; Ticks < 16; ++Ticks) Tick();
  EXPECT_EQ(Form->CurtainRow, 17);
  Tick();
  EXPECT_EQ(Form->CurtainRow, 18);
  Tick();
  EXPECT_EQ(Form->CurtainRow, 18);
  EXPECT_TRUE(HighScoreSection().empty()) << "nothing entered, nothing stored";

  // The next game takes the banner away.
  Key(SDLK_n, KMOD_LCTRL);
  EXPECT_EQ(Form->CurtainRow, 0);
  EXPECT_FALSE(Game->GameOver);
}

}  // namespace
