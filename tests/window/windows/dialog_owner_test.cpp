// The program's dialogs on Windows, on the system's own video driver: the error box and the name
// prompt belong to the game's window while they are open, in a window and at full screen
// (GetWindow's owner is the game's window, nothing asks for a taskbar button, as a window owned by
// another has none of its own, and the dialog is above the game's window), and are free of it
// again once closed, so that the hidden window kept for the next dialog does not go with the
// game's.
#include "SystemWindowTest.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "Clock.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "PlatformStartup.h"
#include "SysUtils.h"
#include "../../support/SyntheticEvents.h"
#include "FormNative.h"

namespace {

// Whether Upper is in front of Lower among the desktop's windows.
bool IsAbove(HWND Upper, HWND Lower) {
  for (HWND Window = GetWindow(Upper, GW_HWNDNEXT); Window != nullptr; Window = GetWindow(Window, GW_HWNDNEXT)) {
    if (Window == Lower) return true;
  }
  return false;
}

class DialogOwner : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    if (IsSkipped()) return;
    App = StartApplication();
    App->SetClock(Clock);
    Main = App->CreateForm<TDXForm>();
    Main->Caption = "Brikkon";
    Main->ClientWidth = 536;
    Main->ClientHeight = 348;
    Main->Show();
  }
  void TearDown() override {
    Inside.reset();
    App.reset();
    SystemWindowTest::TearDown();
  }

  // Runs Look on the open dialog's window on a tick of a timer inside the dialog's loop, and
  // closes the dialog with Esc.
  void WhileDialogIsOpen(std::function<void(HWND Dialog)> Look) {
    Inside = std::make_unique<TTimer>();
    Inside->SetInterval(10);
    Inside->OnTimer = [this, Look](TObject*) {
      Clock.Advance(10);
      TDXForm* Dialog = App->ModalForm();
      if (Dialog == nullptr || ++Ticks != 3) return;
      // Queued first, so that a failed check cannot leave the dialog open.
      synthetic::PushKeyDown(Dialog->Native()->WindowID, SDLK_ESCAPE);
      Look(HandleOf(*Dialog));
    };
    Clock.Advance(10);
  }

  TManualClock Clock;
  std::unique_ptr<TApplication> App;
  TDXForm* Main = nullptr;
  std::unique_ptr<TTimer> Inside;
  int Ticks = 0;
};

TEST_F(DialogOwner, EachDialogBelongsToTheGameWindowWhileItIsOpen) {
  struct TCase {
    const char* Label;
    bool FullScreen;
    std::function<void(TApplication&)> Open;
  };
  const auto ErrorBox = [](TApplication& A) { A.ShowException(Exception("Disk full")); };
  const auto Prompt = [](TApplication&) { InputBox("Brikkon", "Your name:", "Player"); };
  const TCase Cases[] = {
      {"the error box over the window", false, ErrorBox},
      {"the name prompt over the window", false, Prompt},
      {"the error box at full screen", true, ErrorBox},
      {"the name prompt at full screen", true, Prompt},
  };
  const HWND Game = HandleOf(*Main);
  ASSERT_NE(Game, nullptr) << SDL_GetError();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    // As the game's full screen is: the window made the size of the desktop.
    ASSERT_EQ(SDL_SetWindowFullscreen(Main->Native()->Window, Case.FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0), 0)
        << SDL_GetError();
    App->ProcessMessages();
    if (Case.FullScreen) {
      RECT Covered{};
      ASSERT_TRUE(GetWindowRect(Game, &Covered));
      ASSERT_EQ(Covered.right - Covered.left, GetSystemMetrics(SM_CXSCREEN)) << "the game's window is not full screen";
    }
    Ticks = 0;
    HWND Dialog = nullptr;
    WhileDialogIsOpen([&](HWND Open) {
      Dialog = Open;
      ASSERT_NE(Open, nullptr);
      EXPECT_TRUE(IsWindowVisible(Open));
      EXPECT_EQ(GetWindow(Open, GW_OWNER), Game);
      EXPECT_EQ(GetWindowLongPtrW(Open, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0) << "a taskbar button of its own";
      EXPECT_EQ(GetWindowLongPtrW(Open, GWL_STYLE) & WS_CHILD, 0) << "a top-level window, not the game's child";
      EXPECT_TRUE(IsAbove(Open, Game)) << "behind the game's window";
    });
    Case.Open(*App);
    // The timer, whose every tick moves the clock on, would keep the next loop busy for ever.
    Inside.reset();
    ASSERT_GE(Ticks, 3) << "the dialog did not open";
    ASSERT_TRUE(IsWindow(Dialog));
    EXPECT_FALSE(IsWindowVisible(Dialog));
    EXPECT_EQ(GetWindow(Dialog, GW_OWNER), nullptr) << "the closed dialog still belongs to the game's window";
    EXPECT_EQ(App->ModalForm(), nullptr);
  }
}

}  // namespace
