// The name prompt: its edit field counts characters (code points), not bytes, and holds
// at most 255; the real prompt window on the dummy driver takes typed text, editing keys,
// paste, Enter, Esc, its close box and clicks on its buttons, while the main window behind it
// keeps its timer but gets no keys and no shortcuts.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ActnList.h"
#include "Classes.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Keys.h"
#include "../support/TestSystem.h"
#include "PlatformTestApp.h"
#include "dialogs/detail/Composition.h"
#include "dialogs/detail/EditText.h"
#include "dialogs/detail/InputBoxForm.h"

namespace {

const std::string Smile = "\xF0\x9F\x98\x80";  // U+1F600, four bytes
const std::string EUmlaut = "\xC3\xAB";        // U+00EB, two bytes

TEST(EditText, BackspaceAndTheCaretStepOverWholeCharacters) {
  detail::TEditText Edit(255);
  Edit.Insert("Zo" + EUmlaut);
  Edit.Insert(Smile);
  EXPECT_EQ(Edit.Length(), 4u);
  Edit.Backspace();
  EXPECT_EQ(Edit.Text(), "Zo" + EUmlaut);
  Edit.Left();
  Edit.Insert("x");
  EXPECT_EQ(Edit.Text(), "Zox" + EUmlaut);
  Edit.Right();
  Edit.Backspace();
  EXPECT_EQ(Edit.Text(), "Zox");
  Edit.Home();
  Edit.Delete();
  Edit.Left();  // nothing left of the start
  Edit.Insert(Smile);
  EXPECT_EQ(Edit.Text(), Smile + "ox");
  EXPECT_EQ(Edit.Caret(), 1u);
  Edit.End();
  Edit.Right();  // nothing right of the end
  Edit.Delete();
  EXPECT_EQ(Edit.Text(), Smile + "ox");
  EXPECT_EQ(Edit.TextBeforeCaret(), Smile + "ox");
}

TEST(EditText, HoldsAtMost255Characters) {
  detail::TEditText Edit(255);
  EXPECT_FALSE(Edit.Insert(std::string(300, 'a')));
  EXPECT_EQ(Edit.Text(), std::string(255, 'a'));
  EXPECT_FALSE(Edit.Insert("b"));
  EXPECT_EQ(Edit.Length(), 255u);

  // The limit counts characters: 254 letters leave room for one emoji of four bytes.
  Edit.SetText(std::string(254, 'a'));
  EXPECT_FALSE(Edit.Insert(Smile + Smile));
  EXPECT_EQ(Edit.Text(), std::string(254, 'a') + Smile);
  Edit.Backspace();
  EXPECT_EQ(Edit.Text(), std::string(254, 'a'));
}

// Editing events, as SDL reports them, make the composition shown and the cursor in it.
TEST(Composition, TakesWholeTextsWithTheirCursorAndJoinsPieces) {
  struct TEvent {
    std::string Text;
    int Start, Length;
  };
  const struct {
    std::vector<TEvent> Events;
    std::string Text;
    std::size_t Cursor;
  } Cases[] = {
      {{{"にほん", 1, -1}}, "にほん", 1},
      {{{"にほん", 3, 0}}, "にほん", 3},
      {{{"日本語", 1, 2}}, "日本語", 1},    // a segment being converted: the cursor at its start
      {{{"にほん", -1, -1}}, "にほん", 3},  // no cursor named: at the end
      {{{"ab", 7, -1}}, "ab", 2},
      // Pieces: each starts where the text so far ends; they name no cursor.
      {{{"我是中国人我爱北京天", 0, 10}, {"安门", 10, 2}}, "我是中国人我爱北京天安门", 12},
      {{{"ab", 0, 2}, {"cd", 2, 2}, {"e", 4, 1}}, "abcde", 5},
      // What does not go on where the text ends is a new composition.
      {{{"ab", 0, 2}, {"cd", 3, 2}}, "cd", 2},
      {{{"abc", 0, 3}, {"b", 1, 1}}, "b", 1},
      {{{"我是中国人我爱北京天", 0, 10}, {"安门", 10, 2}, {"我", 1, -1}}, "我", 1},
      // Empty text ends the composition; the next starts afresh.
      {{{"ab", 0, 2}, {"", 0, 0}}, "", 0},
      {{{"ab", 0, 2}, {"", 0, 0}, {"cd", 2, 2}}, "cd", 2},
  };
  for (const auto& Case : Cases) {
    detail::TComposition Composition;
    for (const TEvent& Event : Case.Events) Composition.Edit(Event.Text, Event.Start, Event.Length);
    EXPECT_EQ(Composition.Text(), Case.Text) << Case.Events.front().Text;
    EXPECT_EQ(Composition.Cursor(), Case.Cursor) << Case.Events.front().Text;
    EXPECT_EQ(Composition.Empty(), Case.Text.empty());
  }
  detail::TComposition Composition;
  Composition.Edit("日本語", 2, -1);
  EXPECT_EQ(Composition.TextBeforeCursor(), "日本");
}

std::string Repeated(const std::string& Text, int Times) {
  std::string Result;
  for (int I = 0; I < Times; ++I) Result += Text;
  return Result;
}

// Whatever the text's bytes, the limit is reached on a character boundary: the text kept is
// whole UTF-8 and exactly 255 characters long.
TEST(EditText, TheLimitCutsBetweenCharactersWhateverTheirLength) {
  const std::string Han = "\xE5\x90\x8D";  // U+540D, three bytes
  const struct {
    std::string Default, Typed, Kept;
  } Cases[] = {
      {"", std::string(300, 'a'), std::string(255, 'a')},
      {"", Repeated(Han, 300), Repeated(Han, 255)},
      {std::string(253, 'a'), EUmlaut + Smile + Han, std::string(253, 'a') + EUmlaut + Smile},
      {std::string(254, 'a'), Smile + "b", std::string(254, 'a') + Smile},
      {std::string(255, 'a'), Han, std::string(255, 'a')},
      // Control characters and broken bytes take no room.
      {std::string(254, 'a'), "\t\xFF" + Han + "b", std::string(254, 'a') + Han},
  };
  for (const auto& Case : Cases) {
    detail::TEditText Edit(255);
    Edit.SetText(Case.Default);
    Edit.Insert(Case.Typed);
    EXPECT_EQ(Edit.Text(), Case.Kept);
  }
  // A default longer than the limit is cut the same way.
  detail::TEditText Edit(255);
  const std::string Long = Repeated(EUmlaut + Han, 200);
  Edit.SetText(Long);
  EXPECT_EQ(Edit.Length(), 255u);
  EXPECT_EQ(Edit.Text(), Long.substr(0, 127 * 5 + 2));
}

TEST(EditText, LeavesOutControlCharactersAndBrokenUtf8) {
  detail::TEditText Edit(255);
  EXPECT_TRUE(
      Edit.Insert("a\tb\x7F"
                  "c\xFF"
                  "d\xC3"
                  "e\xE2\x82"
                  "f\xC0\xAF"
                  "g\xED\xA0\x80"
                  "h"));
  EXPECT_EQ(Edit.Text(), "abcdefgh");
}

// The prompt over a main window with a timer and a Ctrl+N shortcut. Events for the prompt are
// pushed before it opens (without a window: they go to the modal form) or, when they need
// the prompt's window, from a tick of a timer that fires on the loop's first pass.
class InputBoxTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Main = NewForm("Brikkon");
    NewGame.ShortCut = ShortCut('N', ssCtrl);
    NewGame.OnExecute = [this](TObject*) { ++NewGames; };
    Actions.Add(NewGame);
    Main->ActionList = &Actions;
    Main->OnKeyDown = [this](TObject*, std::uint16_t&, TShiftState) { ++MainKeys; };
    GameTimer = std::make_unique<TTimer>();
    GameTimer->SetInterval(500);
    GameTimer->OnTimer = [this](TObject*) { ++GameTicks; };
  }
  void TearDown() override {
    GameTimer.reset();
    InsideTimer.reset();
    PlatformTest::TearDown();
  }

  // Text as SDL delivers it: in pieces of whole characters that fit an event's buffer.
  static void PushText(const std::string& Text) {
    std::size_t Done = 0;
    do {
      SDL_Event Event{};
      Event.type = SDL_TEXTINPUT;
      Done += SDL_utf8strlcpy(Event.text.text, Text.c_str() + Done, sizeof(Event.text.text));
      SDL_PushEvent(&Event);
    } while (Done < Text.size());
  }
  static void PushComposition(const std::string& Text, int Cursor) {
    SDL_Event Event{};
    Event.type = SDL_TEXTEDITING;
    SDL_strlcpy(Event.edit.text, Text.c_str(), sizeof(Event.edit.text));
    Event.edit.start = Cursor;
    Event.edit.length = 0;
    SDL_PushEvent(&Event);
  }
  // A composition as SDL sends it when it cuts one into pieces: each piece with its offset
  // and its length in characters.
  static void PushCompositionPieces(const std::string& Text) {
    std::size_t Done = 0;
    int Offset = 0;
    while (Done < Text.size()) {
      SDL_Event Event{};
      Event.type = SDL_TEXTEDITING;
      Done += SDL_utf8strlcpy(Event.edit.text, Text.c_str() + Done, sizeof(Event.edit.text));
      Event.edit.start = Offset;
      Event.edit.length = static_cast<Sint32>(SDL_utf8strlen(Event.edit.text));
      Offset += Event.edit.length;
      SDL_PushEvent(&Event);
    }
  }
  // A composition too long for an event's buffer, as SDL sends it whole: the text is the
  // receiver's to free.
  static void PushLongComposition(const std::string& Text, int Start, int Length) {
    SDL_Event Event{};
    Event.type = SDL_TEXTEDITING_EXT;
    Event.editExt.text = SDL_strdup(Text.c_str());
    Event.editExt.start = Start;
    Event.editExt.length = Length;
    SDL_PushEvent(&Event);
  }
  static void PushPromptKey(SDL_Keycode Sym, Uint16 Mod = KMOD_NONE) {
    SDL_Event Event{};
    Event.type = SDL_KEYDOWN;
    Event.key.state = SDL_PRESSED;
    Event.key.keysym.sym = Sym;
    Event.key.keysym.scancode = SDL_GetScancodeFromKey(Sym);
    Event.key.keysym.mod = Mod;
    SDL_PushEvent(&Event);
  }
  static void PushClick(const detail::TInputBoxForm* Prompt, const TRect& Where) {
    SDL_Event Event{};
    Event.type = SDL_MOUSEBUTTONDOWN;
    Event.button.windowID = WindowIdOf(Prompt);
    Event.button.button = SDL_BUTTON_LEFT;
    Event.button.state = SDL_PRESSED;
    Event.button.clicks = 1;
    Event.button.x = (Where.Left + Where.Right) / 2;
    Event.button.y = (Where.Top + Where.Bottom) / 2;
    SDL_PushEvent(&Event);
  }

  // Runs Inside once, with the open prompt, on the prompt loop's first pass; the clock then
  // moves on 10 ms a pass so that the game's timer keeps coming due.
  void WhilePromptIsOpen(std::function<void(detail::TInputBoxForm& Prompt)> Inside) {
    InsideTimer = std::make_unique<TTimer>();
    InsideTimer->SetInterval(1);
    InsideTimer->OnTimer = [this, Inside](TObject*) {
      auto* Prompt = dynamic_cast<detail::TInputBoxForm*>(App->ModalForm());
      ASSERT_NE(Prompt, nullptr);
      if (InsideTimer->Interval() == 1) {
        InsideTimer->SetInterval(10);
        Inside(*Prompt);
      }
      Clock.Advance(10);
    };
    Clock.Advance(1);
  }

  TDXForm* Main = nullptr;
  TAction NewGame;
  TActionList Actions;
  std::unique_ptr<TTimer> GameTimer;
  std::unique_ptr<TTimer> InsideTimer;
  int NewGames = 0;
  int MainKeys = 0;
  int GameTicks = 0;
};

TEST_F(InputBoxTest, TypingAndEditingKeysMakeTheTextReturnedByOk) {
  PushText("Zo" + EUmlaut);
  PushText(Smile);
  PushPromptKey(SDLK_BACKSPACE);  // the emoji, all four bytes
  PushPromptKey(SDLK_LEFT);
  PushText("x");
  PushPromptKey(SDLK_HOME);
  PushPromptKey(SDLK_DELETE);
  PushPromptKey(SDLK_END);
  PushText(" \"Q\" [\\]");
  PushPromptKey(SDLK_RETURN);
  EXPECT_EQ(InputBox("You have a high score !?", "Enter your name:", ""), "ox" + EUmlaut + " \"Q\" [\\]");
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_EQ(App->ModalForm(), nullptr);
}

TEST_F(InputBoxTest, EscapeReturnsTheDefault) {
  PushText("typed");
  PushPromptKey(SDLK_ESCAPE);
  EXPECT_EQ(InputBox("Caption", "Prompt", "Default"), "Default");
}

TEST_F(InputBoxTest, TheDefaultIsEditedAndCapped) {
  PushText("abc");  // no room left after 255 characters
  PushPromptKey(SDLK_BACKSPACE);
  PushText(Smile);
  PushPromptKey(SDLK_KP_ENTER);
  EXPECT_EQ(InputBox("Caption", "Prompt", std::string(300, 'n')), std::string(254, 'n') + Smile);
}

TEST_F(InputBoxTest, PasteTakesTheFirstLineAndWhatFits) {
  SDL_SetClipboardText(("first " + Smile + "\nsecond line").c_str());
  PushText("<");
  PushPromptKey(SDLK_v, KMOD_LCTRL);
  PushText(">");
  PushPromptKey(SDLK_RETURN);
  EXPECT_EQ(InputBox("Caption", "Prompt", ""), "<first " + Smile + ">");

  SDL_SetClipboardText("0123456789");
  PushPromptKey(SDLK_INSERT, KMOD_LSHIFT);
  PushPromptKey(SDLK_RETURN);
  EXPECT_EQ(InputBox("Caption", "Prompt", std::string(250, 'n')), std::string(250, 'n') + "01234");
}

TEST_F(InputBoxTest, OkAndCancelAnswerClicks) {
  PushText("Ann");
  WhilePromptIsOpen([](detail::TInputBoxForm& Prompt) { PushClick(&Prompt, Prompt.OkRect); });
  EXPECT_EQ(InputBox("Caption", "Prompt", "Default "), "Default Ann");

  PushText("Bob");
  WhilePromptIsOpen([](detail::TInputBoxForm& Prompt) { PushClick(&Prompt, Prompt.CancelRect); });
  EXPECT_EQ(InputBox("Caption", "Prompt", "Default"), "Default");
}

TEST_F(InputBoxTest, TheCloseBoxCancels) {
  PushText("Ann");
  WhilePromptIsOpen([](detail::TInputBoxForm& Prompt) { PushWindowEvent(&Prompt, SDL_WINDOWEVENT_CLOSE); });
  EXPECT_EQ(InputBox("Caption", "Prompt", "Default"), "Default");
}

TEST_F(InputBoxTest, IsACentredWindowOfItsOwnModalForTheMainWindow) {
  std::string Title;
  int X = 0, Y = 0, Width = 0, Height = 0, DisplayWidth = 0, DisplayHeight = 0;
  bool TextInput = false;
  std::uint32_t EditColour = 0;
  WhilePromptIsOpen([&](detail::TInputBoxForm& Prompt) {
    SDL_Window* Window = Prompt.Native()->Window;
    Title = SDL_GetWindowTitle(Window);
    SDL_GetWindowPosition(Window, &X, &Y);
    SDL_GetWindowSize(Window, &Width, &Height);
    SDL_Rect Bounds{};
    SDL_GetDisplayBounds(0, &Bounds);
    DisplayWidth = Bounds.w;
    DisplayHeight = Bounds.h;
    TextInput = SDL_IsTextInputActive();
    EditColour = Prompt.DXDraw.Surface()->Pixel(Prompt.EditRect.Right - 5, Prompt.EditRect.Top + 5);
    // Keys and the shortcut for the main window go nowhere while the prompt is open.
    PushKey(Main, SDLK_LEFT);
    PushKey(Main, SDLK_n, KMOD_LCTRL);
    PushWindowEvent(Main, SDL_WINDOWEVENT_CLOSE);
  });
  // The prompt stays open for 2 s of the game's time, then Enter.
  GameTimer->OnTimer = [this](TObject*) {
    if (++GameTicks == 4) PushPromptKey(SDLK_RETURN);
  };
  InputBox("You have a high score !?", "Enter your name:", "");
  EXPECT_EQ(Title, "You have a high score !?");
  EXPECT_EQ(X, (DisplayWidth - Width) / 2);
  EXPECT_EQ(Y, (DisplayHeight - Height) / 2);
  EXPECT_TRUE(TextInput);
  EXPECT_EQ(EditColour, 0xFFFFFFu);
  EXPECT_EQ(GameTicks, 4);
  EXPECT_EQ(MainKeys, 0);
  EXPECT_EQ(NewGames, 0);
  EXPECT_FALSE(App->Terminated());
  EXPECT_FALSE(SDL_IsTextInputActive());
}

// The number of pixels in the field's text area darker than mid-grey.
int DarkPixelsInField(detail::TInputBoxForm& Prompt) {
  const TDirectDrawSurface& Surface = *Prompt.DXDraw.Surface();
  int Dark = 0;
  for (int Y = Prompt.EditRect.Top + 3; Y < Prompt.EditRect.Bottom - 3; ++Y)
    for (int X = Prompt.EditRect.Left + 3; X < Prompt.EditRect.Right - 3; ++X)
      if ((Surface.Pixel(X, Y) & 0xFF) < 0x80) ++Dark;
  return Dark;
}

// Text an input method is composing stands at the caret, the candidate window beside the
// caret; keys while composing are the input method's, and only the committed text is kept.
TEST_F(InputBoxTest, CompositionIsShownAtTheCaretUntilCommitted) {
  const std::string Reading = "にほん";  // three characters being composed
  int BeforeInk = 0, ComposingInk = 0;
  TRect BeforeCaret, ComposingCaret, MidCaret;
  std::string ComposingText;
  // One step a tick; the events a step pushes are handled, and the prompt drawn, before the next.
  TTimer Steps;
  Steps.SetInterval(10);
  int Step = 0;
  Steps.OnTimer = [&](TObject*) {
    auto* Prompt = dynamic_cast<detail::TInputBoxForm*>(App->ModalForm());
    ASSERT_NE(Prompt, nullptr);
    switch (Step++) {
      case 0:
        BeforeInk = DarkPixelsInField(*Prompt);
        BeforeCaret = Prompt->CaretRect;
        PushComposition(Reading, 3);  // the input method's cursor at the end
        break;
      case 1:
        ComposingInk = DarkPixelsInField(*Prompt);
        ComposingCaret = Prompt->CaretRect;
        ComposingText = Prompt->Edit.Text();
        PushComposition(Reading, 1);  // its cursor after the first character
        break;
      case 2:
        MidCaret = Prompt->CaretRect;
        PushPromptKey(SDLK_RETURN);  // the input method's Enter: the prompt stays open
        PushComposition("", 0);
        PushText("日本");
        PushPromptKey(SDLK_RETURN);
        break;
      default: break;
    }
    Clock.Advance(10);
  };
  Clock.Advance(10);
  EXPECT_EQ(InputBox("Caption", "Prompt", "Ann"), "Ann日本");
  EXPECT_EQ(Step, 3);
  EXPECT_EQ(ComposingText, "Ann") << "composed text is not the field's until committed";
  EXPECT_GT(ComposingInk, BeforeInk + 20) << "the composition is not drawn";
  EXPECT_GT(ComposingCaret.Left, MidCaret.Left);
  EXPECT_GT(MidCaret.Left, BeforeCaret.Left);
  EXPECT_EQ(ComposingCaret.Top, BeforeCaret.Top);
  EXPECT_GT(ComposingCaret.Height(), 0);
}

// The pixels of the field's line of text (the caret's rows, without the underline below).
std::vector<std::uint32_t> TextLine(detail::TInputBoxForm& Prompt) {
  const TDirectDrawSurface& Surface = *Prompt.DXDraw.Surface();
  std::vector<std::uint32_t> Pixels;
  for (int Y = Prompt.CaretRect.Top; Y < Prompt.CaretRect.Top + detail::TInputBoxForm::FontHeight; ++Y)
    for (int X = Prompt.EditRect.Left + 2; X < Prompt.EditRect.Right - 2; ++X) Pixels.push_back(Surface.Pixel(X, Y));
  return Pixels;
}

// The number of dark pixels in the field's rows from Top to Bottom (outside).
int DarkPixelsInRows(detail::TInputBoxForm& Prompt, int Top, int Bottom) {
  const TDirectDrawSurface& Surface = *Prompt.DXDraw.Surface();
  int Dark = 0;
  for (int Y = Top; Y < Bottom; ++Y)
    for (int X = Prompt.EditRect.Left + 2; X < Prompt.EditRect.Right - 2; ++X)
      if ((Surface.Pixel(X, Y) & 0xFF) < 0x80) ++Dark;
  return Dark;
}

// Twelve Chinese characters are 36 bytes, more than an editing event holds: whether SDL sends
// them in pieces or whole, the composition is drawn whole, exactly as the same text once
// committed, its caret at the input method's cursor, and the area given for the candidate
// window takes in the underline (the window opens below it).
TEST_F(InputBoxTest, ALongCompositionIsShownWholeWithItsCursor) {
  if (const std::string Missing = test_system::FontFallbackMissing(); !Missing.empty()) GTEST_SKIP() << Missing;
  const std::string Twelve = "我是中国人我爱北京天安门";
  std::vector<std::uint32_t> Pieced, Committed;
  TRect PiecedCaret, CursorCaret, CommittedCaret, MovedCaret;
  int Underline = 0, BelowArea = -1;
  TTimer Steps;
  Steps.SetInterval(10);
  int Step = 0;
  Steps.OnTimer = [&](TObject*) {
    auto* Prompt = dynamic_cast<detail::TInputBoxForm*>(App->ModalForm());
    ASSERT_NE(Prompt, nullptr);
    switch (Step++) {
      case 0: PushCompositionPieces(Twelve); break;
      case 1:
        Pieced = TextLine(*Prompt);
        PiecedCaret = Prompt->CaretRect;
        Underline = DarkPixelsInRows(*Prompt, PiecedCaret.Bottom - 1, PiecedCaret.Bottom);
        BelowArea = DarkPixelsInRows(*Prompt, PiecedCaret.Bottom, Prompt->EditRect.Bottom - 2);
        PushLongComposition(Twelve, 5, -1);  // the cursor after the fifth character
        break;
      case 2:
        CursorCaret = Prompt->CaretRect;
        PushComposition("", 0);
        PushText(Twelve);
        break;
      case 3:
        Committed = TextLine(*Prompt);
        CommittedCaret = Prompt->CaretRect;
        for (int I = 0; I < 7; ++I) PushPromptKey(SDLK_LEFT);
        break;
      case 4:
        MovedCaret = Prompt->CaretRect;
        PushPromptKey(SDLK_RETURN);
        break;
      default: break;
    }
    Clock.Advance(10);
  };
  Clock.Advance(10);
  EXPECT_EQ(InputBox("Caption", "Prompt", ""), Twelve);
  EXPECT_EQ(Step, 5);
  EXPECT_TRUE(Pieced == Committed) << "the composition is not drawn whole, as the committed text is";
  EXPECT_EQ(PiecedCaret.Left, CommittedCaret.Left) << "the caret is not at the composition's end";
  EXPECT_EQ(CursorCaret.Left, MovedCaret.Left) << "the caret is not at the input method's cursor";
  EXPECT_GT(Underline, 12 * 10) << "the underline is not the area's last row";
  EXPECT_EQ(BelowArea, 0) << "the candidate window would cover the underline";
}

TEST_F(InputBoxTest, TheHookAnswersWithoutAWindow) {
  InputBoxHook = [](const std::string& Caption, const std::string& Prompt, const std::string& Default) {
    return Caption + "|" + Prompt + "|" + Default == "C|P|D" ? std::optional<std::string>("Eve") : std::nullopt;
  };
  EXPECT_EQ(InputBox("C", "P", "D"), "Eve");
  EXPECT_EQ(InputBox("C", "P", "X"), "X");
  InputBoxHook = nullptr;
}

}  // namespace
