// The message loop: idle processing with its Done flag, the error box for exceptions
// that escape handlers, timers after other messages, and the ways the main window
// closes (close box, quit event, SIGINT/SIGTERM).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Classes.h"
#include "Clock.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "PlatformTestApp.h"

namespace {

using LoopTest = PlatformTest;

// Pushes an SDL event from another thread: after Delay, or at once when told to. Lets a
// test see whether the loop really sleeps until a message, without a hand-stepped clock.
class TEventPusher {
 public:
  explicit TEventPusher(std::chrono::milliseconds Delay)
      : FThread([this, Delay] {
          std::unique_lock<std::mutex> Lock(FMutex);
          FWake.wait_for(Lock, Delay, [this] { return FCancelled; });
          if (FCancelled) return;
          // Marked before the push: the loop may wake and look at the mark before this
          // thread runs again.
          Pushed = true;
          SDL_Event Event{};
          Event.type = SDL_USEREVENT;
          SDL_PushEvent(&Event);
        }) {}
  ~TEventPusher() {
    {
      std::lock_guard<std::mutex> Lock(FMutex);
      FCancelled = true;
    }
    FWake.notify_all();
    FThread.join();
  }
  std::atomic<bool> Pushed{false};

 private:
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FCancelled = false;
  std::thread FThread;
};

TEST_F(LoopTest, IdleLeavingDoneTrueSleepsUntilTheNextMessage) {
  TSystemClock RealClock;
  App->SetClock(RealClock);
  int IdleCalls = 0;
  std::unique_ptr<TEventPusher> Pusher;
  App->OnIdle = [&](TObject*, bool& Done) {
    EXPECT_TRUE(Done);
    ++IdleCalls;
    Pusher = std::make_unique<TEventPusher>(std::chrono::milliseconds(30));
  };
  App->HandleMessage();  // nothing waiting: idle, then the wait
  EXPECT_TRUE(Pusher->Pushed) << "returned before any message arrived";
  EXPECT_EQ(IdleCalls, 1);
  App->HandleMessage();  // the message, and no idle call with it
  EXPECT_EQ(IdleCalls, 1);
  EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
}

TEST_F(LoopTest, IdleSettingDoneFalseIsCalledAgainAtOnce) {
  TSystemClock RealClock;
  App->SetClock(RealClock);
  // Only a loop that wrongly went to sleep ever sees this event.
  TEventPusher Watchdog(std::chrono::seconds(10));
  int IdleCalls = 0;
  App->OnIdle = [&](TObject*, bool& Done) {
    if (++IdleCalls == 3) App->Terminate();
    Done = false;
  };
  App->Run();
  EXPECT_EQ(IdleCalls, 3);
  EXPECT_FALSE(Watchdog.Pushed);
}

TEST_F(LoopTest, ACallPostedFromAnotherThreadWakesTheLoopAndRunsOnTheMainThread) {
  TSystemClock RealClock;
  App->SetClock(RealClock);
  // Only a loop that slept through the post sees this event.
  TEventPusher Watchdog(std::chrono::seconds(10));
  std::vector<std::thread::id> RanOn;
  std::thread Poster;
  App->OnIdle = [&](TObject*, bool&) {
    Poster = std::thread([&RanOn] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      TApplication::Post([&RanOn] { RanOn.push_back(std::this_thread::get_id()); });
    });
  };
  App->HandleMessage();  // nothing waiting: idle, then asleep until the post
  Poster.join();
  EXPECT_FALSE(Watchdog.Pushed);
  App->OnIdle = nullptr;
  App->ProcessMessages();
  EXPECT_EQ(RanOn, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(LoopTest, IdleSeesNoMessageWaiting) {
  TDXForm* Form = NewForm("Main");
  std::vector<std::string> Seen;
  Form->OnKeyDown = [&](TObject*, std::uint16_t&, TShiftState) { Seen.push_back("key"); };
  App->OnIdle = [&](TObject*, bool&) { Seen.push_back("idle"); };
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  PushKey(Form, SDLK_LEFT);
  PushKey(Form, SDLK_RIGHT);
  for (int Pass = 0; Pass < 3; ++Pass) App->HandleMessage();
  EXPECT_EQ(Seen, (std::vector<std::string>{"key", "key", "idle"}));
}

TEST_F(LoopTest, AnExceptionInIdleIsShownAndLeavesDoneTrue) {
  App->OnIdle = [](TObject*, bool& Done) {
    Done = false;
    throw std::runtime_error("cannot draw");
  };
  EXPECT_TRUE(App->Idle());
  EXPECT_EQ(Errors, std::vector<std::string>{"cannot draw"});
}

TEST_F(LoopTest, AnExceptionInATimerIsShownAndTheLoopGoesOn) {
  TDXForm* Form = NewForm("Main");
  TTimer Timer;
  Timer.SetInterval(100);
  int Ticks = 0;
  Timer.OnTimer = [&](TObject*) {
    if (++Ticks == 1) throw std::runtime_error("step failed");
  };
  int Keys = 0;
  Form->OnKeyDown = [&](TObject*, std::uint16_t&, TShiftState) { ++Keys; };
  Clock.Advance(100);
  App->ProcessMessages();
  EXPECT_EQ(Errors, std::vector<std::string>{"step failed"});
  PushKey(Form, SDLK_SPACE);
  Clock.Advance(100);
  App->ProcessMessages();
  EXPECT_EQ(Keys, 1);
  EXPECT_EQ(Ticks, 2);
  EXPECT_EQ(Errors.size(), 1u);
}

TEST_F(LoopTest, AnExceptionInAKeyHandlerIsShownAndTheLoopGoesOn) {
  TDXForm* Form = NewForm("Main");
  int Keys = 0;
  Form->OnKeyDown = [&](TObject*, std::uint16_t&, TShiftState) {
    if (++Keys == 1) throw std::runtime_error("bad key");
  };
  PushKey(Form, SDLK_a);
  PushKey(Form, SDLK_b);
  App->ProcessMessages();
  EXPECT_EQ(Keys, 2);
  EXPECT_EQ(Errors, std::vector<std::string>{"bad key"});
}

TEST_F(LoopTest, ATimerTicksOnlyWhenNoOtherMessageWaits) {
  TDXForm* Form = NewForm("Main");
  std::vector<std::string> Seen;
  Form->OnKeyDown = [&](TObject*, std::uint16_t& Key, TShiftState) { Seen.push_back(std::string(1, char(Key))); };
  TTimer Timer;
  Timer.SetInterval(100);
  Timer.OnTimer = [&](TObject*) { Seen.push_back("tick"); };
  Clock.Advance(250);  // overdue while the keys wait: one tick, after them
  PushKey(Form, SDLK_a);
  PushKey(Form, SDLK_b);
  App->ProcessMessages();
  EXPECT_EQ(Seen, (std::vector<std::string>{"A", "B", "tick"}));
}

// Every way of closing the main window ends the loop the same way, once.
struct TCloseCase {
  const char* Name;
  void (*Close)(const TDXForm* Main);
};

// Cases show by name in test output.
void PrintTo(const TCloseCase& Case, std::ostream* Out) { *Out << Case.Name; }

class MainWindowClose : public PlatformTest, public ::testing::WithParamInterface<TCloseCase> {};

TEST_P(MainWindowClose, EndsTheLoop) {
  TDXForm* Main = NewForm("Main");
  int Closes = 0;
  Main->OnClose = [&] { ++Closes; };
  GetParam().Close(Main);
  App->ProcessMessages();
  EXPECT_TRUE(App->Terminated());
  EXPECT_EQ(Closes, 1);
}

INSTANTIATE_TEST_SUITE_P(Platform, MainWindowClose,
                         ::testing::Values(TCloseCase{"CloseBox",
                                                      [](const TDXForm* Main) {
                                                        // SDL follows the last window's close box with a quit event.
                                                        PlatformTest::PushWindowEvent(Main, SDL_WINDOWEVENT_CLOSE);
                                                        PlatformTest::PushQuit();
                                                      }},
                                           TCloseCase{"QuitEvent", [](const TDXForm*) { PlatformTest::PushQuit(); }},
                                           TCloseCase{"Sigint", [](const TDXForm*) { std::raise(SIGINT); }},
                                           TCloseCase{"Sigterm", [](const TDXForm*) { std::raise(SIGTERM); }}),
                         [](const ::testing::TestParamInfo<TCloseCase>& Info) { return std::string(Info.param.Name); });

TEST_F(LoopTest, ClosingAnotherWindowLeavesTheLoopRunning) {
  NewForm("Main");
  TDXForm* Other = NewForm("Other");
  PushWindowEvent(Other, SDL_WINDOWEVENT_CLOSE);
  App->ProcessMessages();
  EXPECT_FALSE(App->Terminated());
}

}  // namespace
