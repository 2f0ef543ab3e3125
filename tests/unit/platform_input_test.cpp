// Keys from SDL to the game: the virtual-key codes and shift states, the action
// shortcuts that take a key before the key-down handler, and a modal form that
// leaves the other windows without keys and shortcuts while their timers go on.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ActnList.h"
#include "Classes.h"
#include "DXDraws.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Keys.h"
#include "PlatformTestApp.h"
#include "app/detail/KeyMap.h"

namespace {

// One row of the key table: an SDL key as three separate inputs, and the code the game must get
// for it. Symbol and position are kept apart because they can disagree on layouts other than the
// US one.
struct TKeyCase {
  const char* Name;
  SDL_Keycode Sym;
  SDL_Scancode Scancode;
  // Matters for the keypad rows: keypad 8 gives 104 with Num Lock on and 38, the Up arrow's code,
  // with it off.
  std::uint16_t Mod;
  // The expected code is a plain number, so a wrong constant in the key headers cannot hide a
  // wrong mapping.
  std::uint16_t Key;
};

// Cases show by name in test output.
void PrintTo(const TKeyCase& Case, std::ostream* Out) { *Out << Case.Name; }

class KeyMapping : public ::testing::TestWithParam<TKeyCase> {};

// Calls the mapping directly, with no window or event queue, so a failure here points at the table
// and not at dispatch.
TEST_P(KeyMapping, GivesTheVirtualKeyCode) {
  const TKeyCase& Case = GetParam();
  EXPECT_EQ(detail::VirtualKeyFromSdl(Case.Sym, Case.Scancode, Case.Mod), Case.Key);
}

// The last argument turns each row's Name into part of the test's name, so a name must be unique
// and hold only letters, digits or underscores. Two rows can share a result on purpose: SDLK_a at
// the Q position and the Cyrillic letter 0x0444 at the A position both give 65, the first by its
// symbol, the second by its scancode.
INSTANTIATE_TEST_SUITE_P(
    Platform, KeyMapping,
    ::testing::Values(TKeyCase{"LetterA", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 65},
                      TKeyCase{"LetterZ", SDLK_z, SDL_SCANCODE_Z, KMOD_NONE, 90},
                      TKeyCase{"LetterWithShiftIsStillUpperCase", SDLK_m, SDL_SCANCODE_M, KMOD_LSHIFT, 77},
                      // A French layout has A where a US keyboard has Q: the layout's letter counts.
                      TKeyCase{"LayoutLetterNotPosition", SDLK_a, SDL_SCANCODE_Q, KMOD_NONE, 65},
                      // A Russian layout reports Cyrillic letters: the key's position gives the letter.
                      TKeyCase{"NonLatinLetterByPosition", 0x0444, SDL_SCANCODE_A, KMOD_NONE, 65},
                      TKeyCase{"Digit", SDLK_7, SDL_SCANCODE_7, KMOD_NONE, 55},
                      // The French digit row types '&' unshifted; it is still the key 1.
                      TKeyCase{"DigitRowWhateverItPrints", '&', SDL_SCANCODE_1, KMOD_NONE, 49},
                      TKeyCase{"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 32},
                      TKeyCase{"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 37},
                      TKeyCase{"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 38},
                      TKeyCase{"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, 39},
                      TKeyCase{"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 40},
                      TKeyCase{"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 112},
                      TKeyCase{"F4", SDLK_F4, SDL_SCANCODE_F4, KMOD_NONE, 115},
                      TKeyCase{"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, 123},
                      TKeyCase{"LeftShift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 16},
                      TKeyCase{"RightShift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, 16},
                      TKeyCase{"LeftCtrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, 17},
                      TKeyCase{"RightCtrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, 17},
                      TKeyCase{"LeftAlt", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, 18},
                      TKeyCase{"RightAlt", SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT, 18},
                      TKeyCase{"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 13},
                      TKeyCase{"KeypadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, 13},
                      TKeyCase{"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27},
                      TKeyCase{"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8},
                      TKeyCase{"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, 9},
                      TKeyCase{"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, 46},
                      TKeyCase{"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, 36},
                      TKeyCase{"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, 35},
                      TKeyCase{"PageUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, 33},
                      TKeyCase{"PageDown", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 34},
                      TKeyCase{"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, 45},
                      TKeyCase{"KeypadDigitWithNumLock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, 104},
                      TKeyCase{"KeypadArrowWithoutNumLock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, 38},
                      TKeyCase{"KeypadLeftWithoutNumLock", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, 37},
                      TKeyCase{"KeypadPlus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NUM, 107}),
    [](const ::testing::TestParamInfo<TKeyCase>& Info) { return std::string(Info.param.Name); });

// An ordinary test beside the table. It can share the suite name because the table's tests run
// under the prefixed name Platform/KeyMapping.
TEST(KeyMapping, ShiftStateTakesEitherSideAndIgnoresLocks) {
  EXPECT_EQ(detail::ShiftStateFromSdl(KMOD_NONE), 0);
  EXPECT_EQ(detail::ShiftStateFromSdl(KMOD_LSHIFT), ssShift);
  EXPECT_EQ(detail::ShiftStateFromSdl(KMOD_RSHIFT), ssShift);
  EXPECT_EQ(detail::ShiftStateFromSdl(KMOD_RCTRL), ssCtrl);
  EXPECT_EQ(detail::ShiftStateFromSdl(KMOD_LCTRL | KMOD_RALT), ssCtrl | ssAlt);
  EXPECT_EQ(detail::ShiftStateFromSdl(KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT), ssShift | ssCtrl | ssAlt);
  // Lock and GUI bits must vanish here. Shortcuts compare the whole shift state, so a Num Lock bit
  // left in would stop Ctrl+N from matching.
  EXPECT_EQ(detail::ShiftStateFromSdl(KMOD_NUM | KMOD_CAPS | KMOD_GUI), 0);
}

// The main window as the game sets it up: Ctrl+N and F4 as action shortcuts, and a
// key-down handler that records what reaches it.
class KeyDispatch : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Main = NewForm("Main");
    NewGame.ShortCut = ShortCut('N', ssCtrl);
    // The sender check needs the list to work on this very object, not on a copy. The test that
    // clears Enabled after the action was added relies on the same thing.
    NewGame.OnExecute = [this](TObject* Sender) {
      EXPECT_EQ(Sender, &NewGame);
      Seen.push_back("NewGame");
    };
    FullScreen.ShortCut = ShortCut(VK_F4, 0);
    FullScreen.OnExecute = [this](TObject*) { Seen.push_back("FullScreen"); };
    Actions.Add(NewGame);
    Actions.Add(FullScreen);
    Main->ActionList = &Actions;
    // The text is key/shift state, as in "Main 78/5". Key comes by reference and is left as it
    // was, so the handler only records.
    Main->OnKeyDown = [this](TObject* Sender, std::uint16_t& Key, TShiftState Shift) {
      EXPECT_EQ(Sender, Main);
      Seen.push_back("Main " + std::to_string(Key) + "/" + std::to_string(Shift));
    };
  }

  TDXForm* Main = nullptr;
  TAction NewGame;
  TAction FullScreen;
  TActionList Actions;
  // Every handler appends to this one list, so it shows the order of delivery as well as what was
  // delivered; a key handled twice would show as an extra entry.
  std::vector<std::string> Seen;
};

// A shortcut packs its shift state above the key code: Ctrl is 0x4000, or 16384, and N is 78,
// which makes 16462. F4 without a shift state is just its key code, 115.
TEST_F(KeyDispatch, TheStoredShortcutValues) {
  EXPECT_EQ(NewGame.ShortCut, 16462);
  EXPECT_EQ(FullScreen.ShortCut, 115);
}

// One key press sent to the main window and the single entry it must leave, either an action's
// name or the key-down handler's text.
struct TDispatchCase {
  const char* Name;
  SDL_Keycode Sym;
  std::uint16_t Mod;
  bool Repeat;
  const char* Seen;
};

// Cases show by name in test output.
void PrintTo(const TDispatchCase& Case, std::ostream* Out) { *Out << Case.Name; }

// Takes the parameter through the interface class so that KeyDispatch itself stays a plain
// fixture, usable with TEST_F and as the base of the modal tests.
class ShortcutDispatch : public KeyDispatch, public ::testing::WithParamInterface<TDispatchCase> {};

TEST_P(ShortcutDispatch, ShortcutFirstWithExactShiftStateElseTheHandler) {
  const TDispatchCase& Case = GetParam();
  PushKey(Main, Case.Sym, Case.Mod, Case.Repeat);
  App->ProcessMessages();
  // Comparing the whole list proves both halves: the right receiver got the key, and the other one
  // did not get it too.
  EXPECT_EQ(Seen, std::vector<std::string>{Case.Seen});
}

// The number after the slash is a sum of Shift 1, Alt 2 and Ctrl 4, so Ctrl+Shift+N arrives as
// 78/5 and Ctrl+Alt+N as 78/6. One extra shift key is enough to miss the shortcut, while Num Lock
// is not. An auto-repeated key is treated like a first press, both for shortcuts and for the
// handler.
INSTANTIATE_TEST_SUITE_P(
    Platform, ShortcutDispatch,
    ::testing::Values(TDispatchCase{"CtrlN", SDLK_n, KMOD_LCTRL, false, "NewGame"},
                      TDispatchCase{"RightCtrlN", SDLK_n, KMOD_RCTRL, false, "NewGame"},
                      TDispatchCase{"CtrlNWithNumLock", SDLK_n, KMOD_LCTRL | KMOD_NUM, false, "NewGame"},
                      TDispatchCase{"CtrlNRepeated", SDLK_n, KMOD_LCTRL, true, "NewGame"},
                      TDispatchCase{"CtrlShiftN", SDLK_n, KMOD_LCTRL | KMOD_LSHIFT, false, "Main 78/5"},
                      TDispatchCase{"CtrlAltN", SDLK_n, KMOD_LCTRL | KMOD_LALT, false, "Main 78/6"},
                      TDispatchCase{"PlainN", SDLK_n, KMOD_NONE, false, "Main 78/0"},
                      TDispatchCase{"F4", SDLK_F4, KMOD_NONE, false, "FullScreen"},
                      TDispatchCase{"ShiftF4", SDLK_F4, KMOD_LSHIFT, false, "Main 115/1"},
                      TDispatchCase{"RepeatedLeft", SDLK_LEFT, KMOD_NONE, true, "Main 37/0"},
                      TDispatchCase{"ShiftKeyItself", SDLK_LSHIFT, KMOD_LSHIFT, false, "Main 16/1"},
                      TDispatchCase{"CtrlKeyItself", SDLK_RCTRL, KMOD_RCTRL, false, "Main 17/4"},
                      TDispatchCase{"AltKeyItself", SDLK_LALT, KMOD_LALT, false, "Main 18/2"}),
    [](const ::testing::TestParamInfo<TDispatchCase>& Info) { return std::string(Info.param.Name); });

// With its action disabled Ctrl+N is not swallowed: it reaches the handler as 78 with Ctrl, 4.
TEST_F(KeyDispatch, ADisabledActionLetsItsKeyThrough) {
  NewGame.Enabled = false;
  PushKey(Main, SDLK_n, KMOD_LCTRL);
  App->ProcessMessages();
  EXPECT_EQ(Seen, std::vector<std::string>{"Main 78/4"});
}

// A modal form (the name prompt) over the main window: only it takes keys and text, the
// main window's shortcuts and close box do nothing, and its timer still ticks.
class ModalDispatch : public KeyDispatch {
 protected:
  // The prompt gets no action list of its own, so Ctrl+N sent to it is an ordinary key. The timer
  // runs on the test's clock and ticks only after a test advances it.
  void SetUp() override {
    KeyDispatch::SetUp();
    Prompt = NewForm("Prompt");
    Prompt->OnKeyDown = [this](TObject*, std::uint16_t& Key, TShiftState Shift) {
      Seen.push_back("Prompt " + std::to_string(Key) + "/" + std::to_string(Shift));
    };
    Prompt->OnTextInput = [this](const std::string& Text) { Seen.push_back("Prompt text " + Text); };
    Main->OnTextInput = [this](const std::string& Text) { Seen.push_back("Main text " + Text); };
    Timer = std::make_unique<TTimer>();
    Timer->SetInterval(100);
    Timer->OnTimer = [this](TObject*) { Seen.push_back("tick"); };
  }

  static void PushText(const TDXForm* Form, const char* Text) {
    SDL_Event Event{};
    Event.type = SDL_TEXTINPUT;
    Event.text.windowID = WindowIdOf(Form);
    // The event holds a fixed character array; the copy is cut to fit and always ends with a null.
    SDL_strlcpy(Event.text.text, Text, sizeof(Event.text.text));
    SDL_PushEvent(&Event);
  }

  TDXForm* Prompt = nullptr;
  std::unique_ptr<TTimer> Timer;
};

// The five events sent to the main window, its close request among them, must leave no trace. The
// prompt's three arrive in the order they were pushed, and the tick follows them.
TEST_F(ModalDispatch, OnlyTheModalFormTakesInputWhileTimersGoOn) {
  App->PushModal(Prompt);
  PushKey(Main, SDLK_a);
  PushKey(Main, SDLK_n, KMOD_LCTRL);
  PushKey(Main, SDLK_F4);
  PushText(Main, "a");
  PushWindowEvent(Main, SDL_WINDOWEVENT_CLOSE);
  PushKey(Prompt, SDLK_b);
  PushKey(Prompt, SDLK_n, KMOD_LCTRL);
  PushText(Prompt, "\xC3\xA9");
  // Exactly one interval, so one tick is due.
  Clock.Advance(100);
  App->ProcessMessages();
  EXPECT_EQ(Seen, (std::vector<std::string>{"Prompt 66/0", "Prompt 78/4", "Prompt text \xC3\xA9", "tick"}));
  EXPECT_FALSE(App->Terminated());

  Seen.clear();
  // The same shortcut that was ignored a moment ago must work again once the prompt is gone.
  App->PopModal();
  PushKey(Main, SDLK_n, KMOD_LCTRL);
  App->ProcessMessages();
  EXPECT_EQ(Seen, std::vector<std::string>{"NewGame"});
}

TEST_F(ModalDispatch, ANestedLoopInsideATickKeepsTheTimerGoingAndEndsAtTheCloseBox) {
  std::vector<std::uint64_t> Ticks;
  const std::uint64_t Start = Clock.NowMs();
  // Switched off and on around the change, so the 500 ms period is counted from Start.
  Timer->SetEnabled(false);
  Timer->SetInterval(500);
  Timer->SetEnabled(true);
  Timer->OnTimer = [&](TObject*) {
    Ticks.push_back(Clock.NowMs() - Start);
    // Ticks go on arriving while the first one is still inside its loop below. Without this
    // return, the tick at 1000 would open the prompt a second time.
    if (Ticks.size() != 1) return;
    // The prompt opened by the game's first tick, closed by its close box at 1600.
    App->PushModal(Prompt);
    // Only the close request sets the result, so if it were lost this loop would never end.
    while (Prompt->ModalResult == mrNone) {
      Clock.Advance(10);
      // The exact comparison works because the clock moves in steps of 10 from Start, so 1600 is
      // hit once.
      if (Clock.NowMs() - Start == 1600) PushWindowEvent(Prompt, SDL_WINDOWEVENT_CLOSE);
      App->HandleMessage();
    }
    App->PopModal();
  };
  // Resumes at 1600 when the nested loop returns and runs far enough for the tick at 2000, but not
  // for one at 2500.
  while (Clock.NowMs() - Start < 2200) {
    Clock.Advance(10);
    App->HandleMessage();
  }
  EXPECT_EQ(Ticks, (std::vector<std::uint64_t>{500, 1000, 1500, 2000}));
  EXPECT_EQ(Prompt->ModalResult, mrCancel);
  EXPECT_FALSE(App->Terminated());
}

TEST_F(ModalDispatch, ClicksReachOnlyTheModalFormWithTheirButton) {
  TDXDraw MainDraw(*Main);
  TDXDraw PromptDraw(*Prompt);
  // Builds a handler that notes button, held mouse buttons and position. The mask drops the
  // keyboard bits, so a left click at 1,2 reads "0/8 1,2".
  auto Record = [this](const char* Who) {
    return [this, Who](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
      Seen.push_back(std::string(Who) + " " + std::to_string(static_cast<int>(Button)) + "/" +
                     std::to_string(Shift & (ssLeft | ssRight | ssMiddle)) + " " + std::to_string(X) + "," +
                     std::to_string(Y));
    };
  };
  MainDraw.OnMouseDown = Record("Main");
  PromptDraw.OnMouseDown = Record("Prompt");
  auto Click = [](const TDXForm* Form, Uint8 Button, int X, int Y) {
    SDL_Event Event{};
    Event.type = SDL_MOUSEBUTTONDOWN;
    Event.button.windowID = WindowIdOf(Form);
    Event.button.button = Button;
    Event.button.state = SDL_PRESSED;
    Event.button.x = X;
    Event.button.y = Y;
    SDL_PushEvent(&Event);
  };
  // Delivered before the prompt becomes modal, to show that the main window does hear clicks. Its
  // silence afterwards is then due to the modal form.
  Click(Main, SDL_BUTTON_LEFT, 1, 2);
  App->ProcessMessages();
  App->PushModal(Prompt);
  Click(Main, SDL_BUTTON_LEFT, 3, 4);
  Click(Prompt, SDL_BUTTON_LEFT, 5, 6);
  Click(Prompt, SDL_BUTTON_RIGHT, 7, 8);
  Click(Prompt, SDL_BUTTON_MIDDLE, 9, 10);
  // A side button has no counterpart among left, right and middle, so nothing is recorded for it.
  Click(Prompt, SDL_BUTTON_X1, 11, 12);
  App->ProcessMessages();
  App->PopModal();
  EXPECT_EQ(Seen, (std::vector<std::string>{"Main 0/8 1,2", "Prompt 0/8 5,6", "Prompt 1/16 7,8", "Prompt 2/32 9,10"}));
}

// The forms' focus listeners hear of the program as a whole: the focus moving between its own
// windows, to a dialog and back, arrives as a loss followed by a gain and tells nothing; only
// the focus leaving every window of the program, or coming back to one, is told.
TEST_F(ModalDispatch, FocusListenersHearWhenTheProgramGainsOrLosesTheFocus) {
  Main->AddFocusListener([this](bool Focused) { Seen.push_back(Focused ? "Main in" : "Main out"); });
  Prompt->AddFocusListener([this](bool Focused) { Seen.push_back(Focused ? "Prompt in" : "Prompt out"); });
  // Events of one step are queued together and handled in one pass, which is how a loss and its
  // matching gain can cancel out.
  struct TStep {
    const char* Label;
    std::vector<std::pair<const TDXForm*, Uint8>> Events;  // queued together
    std::vector<std::string> Told;
  };
  const std::vector<TStep> Steps = {
      {"the game window gains it", {{Main, SDL_WINDOWEVENT_FOCUS_GAINED}}, {"Main in", "Prompt in"}},
      {"the prompt opens", {{Main, SDL_WINDOWEVENT_FOCUS_LOST}, {Prompt, SDL_WINDOWEVENT_FOCUS_GAINED}}, {}},
      {"the prompt closes", {{Prompt, SDL_WINDOWEVENT_FOCUS_LOST}, {Main, SDL_WINDOWEVENT_FOCUS_GAINED}}, {}},
      {"the gain comes first", {{Prompt, SDL_WINDOWEVENT_FOCUS_GAINED}, {Main, SDL_WINDOWEVENT_FOCUS_LOST}}, {}},
      {"another program takes it", {{Prompt, SDL_WINDOWEVENT_FOCUS_LOST}}, {"Main out", "Prompt out"}},
      {"it comes back to the prompt", {{Prompt, SDL_WINDOWEVENT_FOCUS_GAINED}}, {"Main in", "Prompt in"}},
  };
  App->PushModal(Prompt);
  // The order of the steps matters, since each starts from the focus the one before left behind.
  // The fifth tells of a loss only because the fourth ended with the prompt focused.
  for (const TStep& Step : Steps) {
    SCOPED_TRACE(Step.Label);
    Seen.clear();
    for (const auto& [Form, What] : Step.Events) PushWindowEvent(Form, What);
    App->ProcessMessages();
    EXPECT_EQ(Seen, Step.Told);
  }
}

// A quit event is addressed to no window, so the modal form does not hold it back as it does the
// main window's close box.
TEST_F(ModalDispatch, AQuitEventStillClosesTheMainWindow) {
  App->PushModal(Prompt);
  PushQuit();
  App->ProcessMessages();
  EXPECT_TRUE(App->Terminated());
}

}  // namespace
