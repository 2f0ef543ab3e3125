// Game controllers: each input and the key it stands for, the hidden sequence broken by any of
// them, Start and Back as the two shortcuts, held directions repeating on the hand-stepped
// clock, controllers plugged in and out while the game runs, the focus, and A and B in the
// name prompt.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../support/linux/DeviceNode.h"
#include "../../support/linux/VirtualController.h"
#include "BrikkonCtrl.h"
#include "BrikkonFrm.h"
#include "Classes.h"
#include "Dialogs.h"
#include "Forms.h"
#include "../WindowFixture.h"
#include "app/detail/GameControllers.h"

namespace {

using synthetic::TVirtualController;

class Controllers : public BrikkonWindowTest {
 protected:
  // The window with the focus, the controllers set up as on the loop's first sleep, and one
  // controller plugged in.
  void StartWithController() {
    Start();
    Focus(true);
    App->WaitMessage();
    Pad = std::make_unique<TVirtualController>();
    App->ProcessMessages();
    ASSERT_EQ(App->Controllers().Count(), 1u);
  }
  void Focus(bool Gained) {
    SDL_Event Event{};
    Event.type = SDL_WINDOWEVENT;
    Event.window.windowID = WindowID();
    Event.window.event = Gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&Event);
    App->ProcessMessages();
  }
  // The controller's next reading comes within one period of the loop's readings.
  void Read() { Advance(detail::ControllerPollMs); }
  void Hold(SDL_GameControllerButton Button, TVirtualController* On = nullptr) {
    (On != nullptr ? On : Pad.get())->Set(Button, true);
    Read();
  }
  void Release(SDL_GameControllerButton Button, TVirtualController* On = nullptr) {
    (On != nullptr ? On : Pad.get())->Set(Button, false);
    Read();
  }
  void Tap(SDL_GameControllerButton Button, TVirtualController* On = nullptr) {
    Hold(Button, On);
    Release(Button, On);
  }

  void TearDown() override {
    // Unplugged while SDL's controller support is still up.
    Pad.reset();
    BrikkonWindowTest::TearDown();
  }

  std::unique_ptr<TVirtualController> Pad;
};

// The columns of the falling block's squares, which gravity leaves alone.
std::vector<int> Columns() {
  std::vector<int> Result;
  for (const TBlockCell& Cell : Game->Current) Result.push_back(Cell.X);
  return Result;
}

struct TInput {
  bool IsAxis = false;
  int Which = 0;  // an SDL_GameControllerButton or SDL_GameControllerAxis
  Sint16 Value = 0;
};
TInput Button(SDL_GameControllerButton Which) { return {false, Which, 0}; }
TInput Axis(SDL_GameControllerAxis Which, Sint16 Value) { return {true, Which, Value}; }

struct TInputCase {
  const char* Name;
  TInput Input;
  SDL_Keycode SameAs;  // the key whose handler call it makes; 0 for none
  bool Counts;         // an input at all: breaks the hidden sequence
};

const TInputCase InputCases[] = {
    {"DpadLeft", Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), SDLK_LEFT, true},
    {"DpadRight", Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), SDLK_RIGHT, true},
    {"DpadDown", Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), SDLK_DOWN, true},
    {"A", Button(SDL_CONTROLLER_BUTTON_A), SDLK_UP, true},
    {"B", Button(SDL_CONTROLLER_BUTTON_B), SDLK_UP, true},
    {"StickLeft", Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768), SDLK_LEFT, true},
    {"StickRight", Axis(SDL_CONTROLLER_AXIS_LEFTX, 20000), SDLK_RIGHT, true},
    {"StickDown", Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767), SDLK_DOWN, true},
    // Inputs the game gives no meaning to still break the sequence.
    {"DpadUp", Button(SDL_CONTROLLER_BUTTON_DPAD_UP), 0, true},
    {"StickUp", Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768), 0, true},
    {"X", Button(SDL_CONTROLLER_BUTTON_X), 0, true},
    {"Shoulder", Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), 0, true},
    {"Trigger", Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), 0, true},
    {"RightStick", Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767), 0, true},
    // A stick moved within its dead zone is no input.
    {"StickWithinDeadZone", Axis(SDL_CONTROLLER_AXIS_LEFTX, -16000), 0, false},
};

class ControllerInput : public Controllers, public ::testing::WithParamInterface<TInputCase> {
 protected:
  void Give(const TInput& Input) {
    if (Input.IsAxis) {
      Pad->Set(static_cast<SDL_GameControllerAxis>(Input.Which), Input.Value);
    } else {
      Pad->Set(static_cast<SDL_GameControllerButton>(Input.Which), true);
    }
    Read();
  }
};

TEST_P(ControllerInput, MakesTheHandlerCallOfItsKey) {
  const TInputCase& Case = GetParam();
  StartWithController();
  Advance(100);
  PutBlock(7, Bar);
  Type("mox");
  const std::int32_t ScoreBefore = Game->Score;
  Give(Case.Input);
  const TBlockCells ByController = Game->Current;
  const std::uint64_t ClockByController = Form->DXTimer->Deadline();
  EXPECT_EQ(Form->CodeProgress, Case.Counts ? 0 : 3);
  EXPECT_EQ(Game->Score, ScoreBefore);

  // The key, from the same place at the same moment, does the same to the block and the clock.
  PutBlock(7, Bar);
  if (Case.SameAs != 0) Key(Case.SameAs);
  EXPECT_EQ(ByController, Game->Current);
  EXPECT_EQ(ClockByController, Form->DXTimer->Deadline());
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

INSTANTIATE_TEST_SUITE_P(Inputs, ControllerInput, ::testing::ValuesIn(InputCases),
                         [](const ::testing::TestParamInfo<TInputCase>& Info) { return Info.param.Name; });

TEST_F(Controllers, StartRunsNewGameAndBackFullScreenAndBothBreakTheSequence) {
  StartWithController();
  Game->SetScore(40);
  Type("mox");
  Tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(Game->Score, 0) << "a new game";
  EXPECT_EQ(Form->CodeProgress, 0);

  Type("mox");
  Tap(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_TRUE(Form->FullScreen->Checked);
  EXPECT_EQ(Form->CodeProgress, 0);
  Tap(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_FALSE(Form->FullScreen->Checked);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A vertical bar at the right wall, free to move left nine times.
const TBlockCells Upright = {{{9, 3}, {9, 2}, {9, 4}, {9, 5}}};

TEST_F(Controllers, HeldDirectionsRepeatAfterADelayAtASteadyRateWithoutBursts) {
  StartWithController();
  PutBlock(7, Upright);
  auto Column = [] { return static_cast<int>(Game->Current[0].X); };

  Hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(Column(), 8);
  Advance(detail::ControllerRepeatDelayMs - 1);
  EXPECT_EQ(Column(), 8) << "no repeat before the delay";
  Advance(1);
  EXPECT_EQ(Column(), 7);
  Advance(detail::ControllerRepeatMs - 1);
  EXPECT_EQ(Column(), 7);
  Advance(1);
  EXPECT_EQ(Column(), 6);
  Advance(detail::ControllerRepeatMs);
  EXPECT_EQ(Column(), 5);
  // A loop that wakes three periods late moves once, not three times.
  Advance(3 * detail::ControllerRepeatMs);
  EXPECT_EQ(Column(), 4);

  // The stick pushed the same way while the D-pad is held is the same hold.
  Pad->Set(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  Release(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(Column(), 4);
  Advance(detail::ControllerRepeatMs);
  EXPECT_EQ(Column(), 3) << "still held by the stick";

  // Back into the dead zone, but not below the point of letting go: still held.
  Pad->Set(SDL_CONTROLLER_AXIS_LEFTX, -14000);
  Advance(detail::ControllerRepeatMs);
  EXPECT_EQ(Column(), 2);
  Pad->Set(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Read();
  const int Released = Column();
  Advance(2 * detail::ControllerRepeatDelayMs);
  EXPECT_EQ(Column(), Released) << "no repeat once let go";

  // Buttons do not repeat: a held A turns the block once.
  PutBlock(7, Bar);
  Hold(SDL_CONTROLLER_BUTTON_A);
  const std::vector<int> Turned = Columns();
  EXPECT_NE(Game->Current, Bar);
  Advance(2 * detail::ControllerRepeatDelayMs);
  EXPECT_EQ(Columns(), Turned);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(Controllers, CountOnlyWhileTheGameHasTheFocus) {
  StartWithController();
  Game->SetScore(40);
  PutBlock(7, Upright);
  Focus(false);
  // Without the focus the controllers are read less often.
  for (const auto Button : {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_START}) {
    Pad->Set(Button, true);
    Advance(detail::ControllerIdlePollMs);
    Pad->Set(Button, false);
    Advance(detail::ControllerIdlePollMs);
  }
  EXPECT_EQ(Columns(), (std::vector<int>{9, 9, 9, 9}));
  EXPECT_EQ(Game->Score, 40) << "no new game either";

  // A direction held while the focus goes away stops repeating, and does not start again
  // when the focus comes back while it is still held.
  Focus(true);
  Hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(Game->Current[0].X, 8);
  Focus(false);
  Advance(detail::ControllerRepeatDelayMs);
  Focus(true);
  Advance(detail::ControllerRepeatDelayMs);
  EXPECT_EQ(Game->Current[0].X, 8);
  Release(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  Tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(Game->Current[0].X, 7);
}

TEST_F(Controllers, PluggedInAndOutWhileTheGameRuns) {
  Start();
  Focus(true);
  App->WaitMessage();
  EXPECT_EQ(App->Controllers().Count(), 0u);
  PutBlock(7, Upright);

  // Plugged in after the start: it acts at once, and so does a second one.
  auto First = std::make_unique<TVirtualController>();
  TVirtualController Second;
  // A joystick SDL has no controller layout for is left alone, without a word.
  TVirtualController Unmapped(false);
  App->ProcessMessages();
  EXPECT_EQ(App->Controllers().Count(), 2u);
  Unmapped.Set(static_cast<SDL_GameControllerButton>(0), true);
  Read();
  EXPECT_EQ(Game->Current[0].X, 9);
  Tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT, First.get());
  Tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT, &Second);
  EXPECT_EQ(Game->Current[0].X, 7);

  // One pulled out while it holds a direction: its hold ends with it, the other carries on.
  Hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT, First.get());
  EXPECT_EQ(Game->Current[0].X, 6);
  First.reset();
  App->ProcessMessages();
  EXPECT_EQ(App->Controllers().Count(), 1u);
  Advance(2 * detail::ControllerRepeatDelayMs);
  EXPECT_EQ(Game->Current[0].X, 6);
  Tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT, &Second);
  EXPECT_EQ(Game->Current[0].X, 5);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A controller whose device node the game can watch is read when the node speaks, at once
// and without waiting for the clock; left untouched it is not read at the fixed pace, only
// as slowly as when none is connected.
TEST_F(Controllers, OneWhoseDeviceNodeSpeaksIsReadWhenItSpeaks) {
  Start();
  Focus(true);
  App->WaitMessage();
  synthetic::TDeviceNode Node;
  App->Controllers().SetDevicePath([&Node](std::int32_t) { return Node.Path(); });
  Pad = std::make_unique<TVirtualController>();
  App->ProcessMessages();
  ASSERT_EQ(App->Controllers().Count(), 1u);
  PutBlock(7, Upright);
  auto Column = [] { return static_cast<int>(Game->Current[0].X); };

  // Pressed without a word from the node (no real controller does that): not read at the
  // pace of a controller without a node.
  Pad->Set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Advance(4 * detail::ControllerPollMs);
  EXPECT_EQ(Column(), 9);

  // The node speaks: the press is taken, the clock standing still.
  ASSERT_TRUE(Node.Speak());
  EXPECT_TRUE(synthetic::Eventually([&] {
    App->ProcessMessages();
    return Column() == 8;
  }));
  // Held, it repeats on the clock as ever; let go, it stops.
  Advance(detail::ControllerRepeatDelayMs);
  EXPECT_EQ(Column(), 7);
  Pad->Set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  ASSERT_TRUE(Node.Speak());
  EXPECT_TRUE(synthetic::Eventually([&] {
    App->ProcessMessages();
    return !Pad->Seen(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  }));
  Advance(2 * detail::ControllerRepeatDelayMs);
  EXPECT_EQ(Column(), 7);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The real name prompt, in its nested loop. A timer of the test moves the clock on, one reading
// a tick, until the gravity clock ends the game and opens the prompt; there it takes the
// test's steps, one a tick, and once the prompt has closed it leaves the clock alone.
class ControllerPrompt : public Controllers {
 protected:
  void SetUp() override {
    Controllers::SetUp();
    InputBoxHook = nullptr;
  }
  void TearDown() override {
    Steps.reset();
    Controllers::TearDown();
  }
  void EndTheGameAndTakeSteps(std::vector<std::function<void()>> Script) {
    Steps = std::make_unique<TTimer>();
    Steps->SetInterval(1);
    Steps->OnTimer = [this, Script](TObject*) {
      const bool Open = App->ModalForm() != nullptr;
      if (!Open && Next > 0) return;
      // A prompt that does not answer is closed rather than left hanging the test.
      if (Open && ++OpenTicks > 200) {
        ADD_FAILURE() << "the prompt did not close";
        App->ModalForm()->ModalResult = mrCancel;
        return;
      }
      if (Open && Next < Script.size()) Script[Next++]();
      Clock.Advance(detail::ControllerPollMs);
    };
    Advance(1);
  }
  std::unique_ptr<TTimer> Steps;
  std::size_t Next = 0;
  int OpenTicks = 0;
};

struct TPromptCase {
  const char* Name;
  SDL_GameControllerButton Answer;
  const char* Entered;
};

const TPromptCase PromptCases[] = {
    {"AIsOk", SDL_CONTROLLER_BUTTON_A, "Ann"},
    {"BIsCancel", SDL_CONTROLLER_BUTTON_B, ""},
};

class ControllerPromptAnswer : public ControllerPrompt, public ::testing::WithParamInterface<TPromptCase> {};

TEST_P(ControllerPromptAnswer, AnswersThePromptWhileStartStaysInert) {
  StartWithController();
  Game->SetScore(5);
  LandHere();
  EndTheGameAndTakeSteps({
      [] {
        SDL_Event Text{};
        Text.type = SDL_TEXTINPUT;
        SDL_strlcpy(Text.text.text, "Ann", sizeof Text.text.text);
        SDL_PushEvent(&Text);
      },
      [this] { Pad->Set(SDL_CONTROLLER_BUTTON_START, true); },
      [this] { Pad->Set(SDL_CONTROLLER_BUTTON_START, false); },
      [this] { Pad->Set(GetParam().Answer, true); },
  });
  ASSERT_TRUE(Game->GameOver) << "Start ran no new game behind the prompt";
  EXPECT_EQ(App->ModalForm(), nullptr);
  ASSERT_EQ(Form->HighScoreTable->Count, 1);
  EXPECT_EQ(Form->HighScoreTable->GetName(1), GetParam().Entered);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

INSTANTIATE_TEST_SUITE_P(Buttons, ControllerPromptAnswer, ::testing::ValuesIn(PromptCases),
                         [](const ::testing::TestParamInfo<TPromptCase>& Info) { return Info.param.Name; });

}  // namespace
