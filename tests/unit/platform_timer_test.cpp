// The message timer's rules, on a hand-stepped clock: the gravity clock of the game
// relies on exactly these restarts and stops.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Classes.h"
#include "ExtCtrls.h"
#include "PlatformTestApp.h"

namespace {

// An Enable or Disable entry leaves Value at 0, since only SetInterval reads it.
struct TTimerOp {
  enum TKind { Enable, Disable, SetInterval } Kind;
  // Must lie between 1 and 1600: the test's loop starts at 1, so an operation at 0 would never be
  // carried out.
  std::uint64_t At;  // ms after the timer was made
  std::uint32_t Value = 0;
};

struct TTimerCase {
  const char* Name;
  std::uint32_t Interval;
  bool Enabled;
  std::vector<TTimerOp> Ops;
  std::vector<std::uint64_t> Ticks;  // ms after the timer was made, up to 1600
};

// Cases show by name in test output.
void PrintTo(const TTimerCase& Case, std::ostream* Out) { *Out << Case.Name; }

class TimerRules : public PlatformTest, public ::testing::WithParamInterface<TTimerCase> {};

// Each case is replayed one millisecond at a time, and the handler notes the clock at each tick.
// The whole list is compared at the end, so a late, missing or extra tick fails the case.
TEST_P(TimerRules, TicksWhereTheRulesSay) {
  const TTimerCase& Case = GetParam();
  const std::uint64_t Start = Clock.NowMs();
  TTimer Timer;
  // Both settings are made before the clock moves, so the first period counts from Start.
  Timer.SetInterval(Case.Interval);
  Timer.SetEnabled(Case.Enabled);
  std::vector<std::uint64_t> Ticks;
  Timer.OnTimer = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &Timer);
    Ticks.push_back(Clock.NowMs() - Start);
  };
  for (std::uint64_t T = 1; T <= 1600; ++T) {
    Clock.Advance(1);
    // Operations run after the clock has moved but before messages are processed, so one that
    // falls on the millisecond of a due tick acts before that tick is delivered. Several at the
    // same millisecond run in list order.
    for (const TTimerOp& Op : Case.Ops) {
      if (Op.At != T) continue;
      if (Op.Kind == TTimerOp::Enable) Timer.SetEnabled(true);
      if (Op.Kind == TTimerOp::Disable) Timer.SetEnabled(false);
      if (Op.Kind == TTimerOp::SetInterval) Timer.SetInterval(Op.Value);
    }
    App->ProcessMessages();
  }
  EXPECT_EQ(Ticks, Case.Ticks);
}

using K = TTimerOp;
// Expected ticks follow from the last restart. With the interval set to 200 at 350, the first is
// at 350 + 200 = 550 and the last at 1550, as 1750 is past the end. After zero at 300 and 400 at
// 700, they come at 1100 and 1500 without another enabling.
INSTANTIATE_TEST_SUITE_P(
    Platform, TimerRules,
    ::testing::Values(
        TTimerCase{"RunsAtItsPeriod", 500, true, {}, {500, 1000, 1500}},
        TTimerCase{"EnablingAnEnabledTimerChangesNothing", 500, true, {{K::Enable, 300}}, {500, 1000, 1500}},
        TTimerCase{"DisablingStopsTheTicks", 500, true, {{K::Disable, 700}}, {500}},
        TTimerCase{"EnablingAgainStartsAFullPeriod", 500, true, {{K::Disable, 300}, {K::Enable, 400}}, {900, 1400}},
        TTimerCase{"ADisabledTimerNeverTicks", 500, false, {}, {}},
        TTimerCase{"TheSameIntervalChangesNothing", 500, true, {{K::SetInterval, 300, 500}}, {500, 1000, 1500}},
        TTimerCase{"ANewIntervalRestartsThePeriod",
                   500,
                   true,
                   {{K::SetInterval, 350, 200}},
                   {550, 750, 950, 1150, 1350, 1550}},
        TTimerCase{"ANewIntervalWhileDisabledWaitsForEnabling",
                   500,
                   false,
                   {{K::SetInterval, 300, 200}, {K::Enable, 1000}},
                   {1200, 1400, 1600}},
        TTimerCase{"IntervalZeroStopsAnEnabledTimer", 500, true, {{K::SetInterval, 300, 0}}, {}},
        TTimerCase{"ANonZeroIntervalAfterZeroTicksAgain",
                   500,
                   true,
                   {{K::SetInterval, 300, 0}, {K::SetInterval, 700, 400}},
                   {1100, 1500}},
        TTimerCase{"EnablingWithIntervalZeroDoesNotTick", 0, false, {{K::Enable, 300}}, {}}),
    [](const ::testing::TestParamInfo<TTimerCase>& Info) { return std::string(Info.param.Name); });

// What the tick handler does to its own timer decides the next tick: the game's clock
// changes its interval (a score change), stops (an error) or restarts (a Down step)
// from inside ticks and key handlers.
struct THandlerCase {
  const char* Name;
  // A plain function pointer, so the lambdas in the table can't capture anything and reach the
  // timer only through the argument.
  void (*OnFirstTick)(TTimer& Timer);
  std::vector<std::uint64_t> Ticks;
};

// Cases show by name in test output.
void PrintTo(const THandlerCase& Case, std::ostream* Out) { *Out << Case.Name; }

class TimerHandler : public PlatformTest, public ::testing::WithParamInterface<THandlerCase> {};

TEST_P(TimerHandler, NextTickFollowsWhatTheHandlerDid) {
  const THandlerCase& Case = GetParam();
  const std::uint64_t Start = Clock.NowMs();
  TTimer Timer;
  // No SetEnabled here: the test relies on a new timer being enabled already.
  Timer.SetInterval(500);
  std::vector<std::uint64_t> Ticks;
  Timer.OnTimer = [&](TObject*) {
    Ticks.push_back(Clock.NowMs() - Start);
    // The tick is recorded first, so a size of 1 means this is the first one; later ticks only add
    // their time.
    if (Ticks.size() == 1) Case.OnFirstTick(Timer);
  };
  for (int T = 0; T < 1600; ++T) {
    Clock.Advance(1);
    App->ProcessMessages();
  }
  EXPECT_EQ(Ticks, Case.Ticks);
}

// A change made in the tick at 500 counts from 500: an interval of 200 gives 700, 900 and so on up
// to 1500.
INSTANTIATE_TEST_SUITE_P(
    Platform, TimerHandler,
    ::testing::Values(THandlerCase{"Nothing", [](TTimer&) {}, {500, 1000, 1500}},
                      THandlerCase{
                          "NewInterval", [](TTimer& T) { T.SetInterval(200); }, {500, 700, 900, 1100, 1300, 1500}},
                      THandlerCase{"Stop", [](TTimer& T) { T.SetEnabled(false); }, {500}},
                      THandlerCase{"StopAndStart",
                                   [](TTimer& T) {
                                     // Stopping and starting within the tick at 500 begins a full
                                     // period there, so the next tick is at 1000, just as if the
                                     // handler had done nothing.
                                     T.SetEnabled(false);
                                     T.SetEnabled(true);
                                   },
                                   {500, 1000, 1500}},
                      THandlerCase{"IntervalZero", [](TTimer& T) { T.SetInterval(0); }, {500}}),
    [](const ::testing::TestParamInfo<THandlerCase>& Info) { return std::string(Info.param.Name); });

using TimerTest = PlatformTest;

TEST_F(TimerTest, StartsEnabledWithASecondPeriod) {
  const std::uint64_t Start = Clock.NowMs();
  TTimer Timer;
  int Ticks = 0;
  Timer.OnTimer = [&](TObject*) { ++Ticks; };
  EXPECT_TRUE(Timer.Enabled());
  EXPECT_EQ(Timer.Interval(), 1000u);
  // The deadline is a time on the clock, not the time left.
  EXPECT_EQ(Timer.Deadline(), Start + 1000);
  Clock.Advance(999);
  App->ProcessMessages();
  EXPECT_EQ(Ticks, 0);
  Clock.Advance(1);
  App->ProcessMessages();
  EXPECT_EQ(Ticks, 1);
}

TEST_F(TimerTest, MissedPeriodsCollapseIntoOneTick) {
  TTimer Timer;
  Timer.SetInterval(500);
  int Ticks = 0;
  Timer.OnTimer = [&](TObject*) { ++Ticks; };
  Clock.Advance(1700);  // three periods overdue
  App->ProcessMessages();
  EXPECT_EQ(Ticks, 1);
  // The next period counts from the late tick.
  Clock.Advance(499);
  // Now 2199 ms after the start: a timer keeping to multiples of 500 would have ticked at 2000,
  // while this one is due at 1700 + 500 = 2200.
  App->ProcessMessages();
  EXPECT_EQ(Ticks, 1);
  Clock.Advance(1);
  App->ProcessMessages();
  EXPECT_EQ(Ticks, 2);
}

TEST_F(TimerTest, AHandlerMayDestroyItsOwnTimer) {
  auto Timer = std::make_unique<TTimer>();
  Timer->SetInterval(100);
  int Ticks = 0;
  Timer->OnTimer = [&](TObject*) {
    ++Ticks;
    // This destroys the timer while its handler is still running, so it comes last and nothing
    // after it touches the timer.
    Timer.reset();
  };
  Clock.Advance(300);
  App->ProcessMessages();
  // Three more periods pass, to show that no tick arrives for the destroyed timer.
  Clock.Advance(300);
  App->ProcessMessages();
  EXPECT_EQ(Ticks, 1);
  EXPECT_EQ(Timer, nullptr);
}

}  // namespace
