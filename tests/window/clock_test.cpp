// The gravity clock: its speed follows the score, a new game restarts it only when its
// period changes, and an error in a tick stops it until a Down-key step.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BrikkonCtrl.h"
#include "BrikkonFrm.h"
#include "SysUtils.h"
#include "WindowFixture.h"

namespace {

using GameClock = BrikkonWindowTest;

// The row of the falling block's pivot.
int BlockRow() { return Game->Current[0].Y; }

// 50000 / (score + 100), truncated: at 0 points the clock ticks every 500 ms; just above
// half of 50000 it is 1 ms; beyond 50000 it is 0 and the clock stops.
TEST_F(GameClock, IntervalFollowsTheScoreAndEachChangeStartsAFullPeriod) {
  struct TCase {
    std::int32_t Score;
    std::uint32_t Interval;
  };
  const TCase Cases[] = {{0, 500},   {1, 495},   {100, 250}, {400, 100}, {4900, 10},
                         {24900, 2}, {24901, 1}, {49900, 1}, {49901, 0}};
  Start();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Score);
    Game->NewGame();
    Advance(123);  // somewhere inside the new game's period
    Game->SetScore(Case.Score);
    EXPECT_EQ(Form->DXTimer->Interval(), Case.Interval);
    const int Row = BlockRow();
    if (Case.Interval == 500) continue;  // unchanged from the new game's: the period runs on
    if (Case.Interval > 0) {
      Advance(Case.Interval - 1);
      EXPECT_EQ(BlockRow(), Row) << "no tick before one full period from the change";
      Advance(1);
      EXPECT_EQ(BlockRow(), Row + 1);
    } else {
      for (int Second = 0; Second < 5; ++Second) Advance(1000);
      EXPECT_EQ(BlockRow(), Row) << "the clock stands";
      Key(SDLK_DOWN);
      EXPECT_EQ(BlockRow(), Row + 1) << "the Down key still steps";
      Advance(1000);
      EXPECT_EQ(BlockRow(), Row + 1);
    }
  }
}

TEST_F(GameClock, NewGameAfterAFastGameRestartsTheFullPeriod) {
  Start();
  Game->SetScore(400);  // 100 ms
  Advance(60);
  Key(SDLK_n, KMOD_LCTRL);
  ASSERT_EQ(Form->DXTimer->Interval(), 500u);
  ASSERT_EQ(BlockRow(), 0);
  Advance(499);  // the old period would have ended 40 ms after the new game
  EXPECT_EQ(BlockRow(), 0);
  Advance(1);
  EXPECT_EQ(BlockRow(), 1);
}

TEST_F(GameClock, NewGameAtFiveHundredLeavesTheRunningPeriodAlone) {
  Start();
  Advance(500);  // the first tick, 500 ms after the window was made
  ASSERT_EQ(BlockRow(), 1);
  Advance(300);
  Key(SDLK_n, KMOD_LCTRL);
  ASSERT_EQ(BlockRow(), 0);
  Advance(199);
  EXPECT_EQ(BlockRow(), 0);
  Advance(1);  // 500 ms after the previous tick, not after the new game
  EXPECT_EQ(BlockRow(), 1);
}

TEST_F(GameClock, ErrorInATickShowsOneBoxAndTheBlockHangsUntilDown) {
  Start();
  const TNotifyEvent Original = Game->OnSetCurrentBlock;
  auto Failures = std::make_shared<int>(1);
  Game->OnSetCurrentBlock = [Original, Failures](TBrikkon* Sender) {
    if ((*Failures)-- > 0) throw Exception("The block got stuck");
    Original(Sender);
  };

  Tick();
  ASSERT_EQ(Errors, std::vector<std::string>{"The block got stuck"});
  EXPECT_FALSE(Form->DXTimer->Enabled());
  const int Row = BlockRow();
  for (int Ticks = 0; Ticks < 5; ++Ticks) Advance(500);
  EXPECT_EQ(BlockRow(), Row) << "the block hangs";
  EXPECT_EQ(Errors.size(), 1u) << "one box, not one per tick";

  // A new game does not start the clock again.
  Key(SDLK_n, KMOD_LCTRL);
  ASSERT_EQ(BlockRow(), 0);
  Advance(2000);
  EXPECT_EQ(BlockRow(), 0);
  EXPECT_FALSE(Form->DXTimer->Enabled());

  // A Down step does, one full period after it.
  Key(SDLK_DOWN);
  EXPECT_EQ(BlockRow(), 1);
  EXPECT_TRUE(Form->DXTimer->Enabled());
  Advance(499);
  EXPECT_EQ(BlockRow(), 1);
  Advance(1);
  EXPECT_EQ(BlockRow(), 2);
  EXPECT_EQ(Errors.size(), 1u);
}

}  // namespace
