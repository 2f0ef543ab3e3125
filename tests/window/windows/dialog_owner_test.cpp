// The program's dialogs on Windows, on the system's own video driver: the error box and the name
// prompt belong to the game's window while they are open (GetWindow's owner is the game's window,
// and nothing asks for a taskbar button: a window owned by another has none of its own), and are
// free of it again once closed, so that the hidden window kept for the next dialog does not go
// with the game's.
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

  // Runs Look on the open dialog's window on a tick of a timer inside the dialog's loop, then
  // closes the dialog with Esc.
  void WhileDialogIsOpen(std::function<void(HWND Dialog)> Look) {
    Inside = std::make_unique<TTimer>();
    Inside->SetInterval(10);
    Inside->OnTimer = [this, Look](TObject*) {
      Clock.Advance(10);
      TDXForm* Dialog = App->ModalForm();
      if (Dialog == nullptr || ++Ticks != 3) return;
      Look(HandleOf(*Dialog));
      synthetic::PushKeyDown(Dialog->Native()->WindowID, SDLK_ESCAPE);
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
    std::function<void(TApplication&)> Open;
  };
  const TCase Cases[] = {
      {"the error box", [](TApplication& A) { A.ShowException(Exception("Disk full")); }},
      {"the name prompt", [](TApplication&) { InputBox("Brikkon", "Your name:", "Player"); }},
  };
  const HWND Game = HandleOf(*Main);
  ASSERT_NE(Game, nullptr) << SDL_GetError();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    Ticks = 0;
    HWND Dialog = nullptr;
    WhileDialogIsOpen([&](HWND Open) {
      Dialog = Open;
      ASSERT_NE(Open, nullptr);
      EXPECT_TRUE(IsWindowVisible(Open));
      EXPECT_EQ(GetWindow(Open, GW_OWNER), Game);
      EXPECT_EQ(GetWindowLongPtrW(Open, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0) << "a taskbar button of its own";
      EXPECT_EQ(GetWindowLongPtrW(Open, GWL_STYLE) & WS_CHILD, 0) << "a top-level window, not the game's child";
    });
    Case.Open(*App);
    ASSERT_GE(Ticks, 3) << "the dialog did not open";
    ASSERT_TRUE(IsWindow(Dialog));
    EXPECT_FALSE(IsWindowVisible(Dialog));
    EXPECT_EQ(GetWindow(Dialog, GW_OWNER), nullptr) << "the closed dialog still belongs to the game's window";
    EXPECT_EQ(App->ModalForm(), nullptr);
  }
}

}  // namespace
