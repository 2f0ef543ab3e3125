// Where a form's window opens on Windows: on the system's own video driver, its outer rectangle
// (frame included, as GetWindowRect gives it) starts at the form's Left and Top, whatever the
// frame, and the client area keeps the size asked for.
// The form's key names (VK_LEFT, ...) are not to be taken by the system's macros.
#define NOVIRTUALKEYCODES
#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "Forms.h"
#include "../../support/TestSystem.h"
#include "FormNative.h"

namespace {

class WindowPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    // The system's windows, not the dummy driver the other window tests draw on.
    test_system::SetEnvironment("SDL_VIDEODRIVER", "windows");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Wine opens windows on an X display only (scripts/windows/test-windows.sh starts one).
    SDL_Window* Probe = SDL_CreateWindow("probe", 0, 0, 10, 10, SDL_WINDOW_HIDDEN);
    if (Probe == nullptr) GTEST_SKIP() << "no desktop to open the system's windows on: " << SDL_GetError();
    SDL_DestroyWindow(Probe);
  }
  void TearDown() override {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    test_system::SetEnvironment("SDL_VIDEODRIVER", "dummy");
  }
};

HWND HandleOf(const TDXForm& Form) {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (SDL_GetWindowWMInfo(Form.Native()->Window, &Info) != SDL_TRUE) return nullptr;
  return Info.info.win.window;
}

TEST_F(WindowPlace, TheOuterCornerIsAtLeftAndTopWhateverTheFrame) {
  struct TCase {
    const char* Label;
    TBorderStyle Style;
    int Left, Top;
  };
  const TCase Cases[] = {
      {"the game's window, at its own place", TBorderStyle::bsSizeable, 271, 134},
      {"a sizeable window elsewhere", TBorderStyle::bsSizeable, 40, 300},
      {"a dialog's fixed frame", TBorderStyle::bsDialog, 120, 90},
      {"no frame at all", TBorderStyle::bsNone, 200, 150},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    TDXForm Form;
    Form.Caption = "Brikkon";
    Form.SetBorderStyle(Case.Style);
    Form.Left = Case.Left;
    Form.Top = Case.Top;
    Form.ClientWidth = 536;
    Form.ClientHeight = 348;
    Form.Show();
    const HWND Handle = HandleOf(Form);
    ASSERT_NE(Handle, nullptr) << SDL_GetError();

    RECT Outer{};
    ASSERT_TRUE(GetWindowRect(Handle, &Outer));
    EXPECT_EQ(Outer.left, Case.Left);
    EXPECT_EQ(Outer.top, Case.Top);
    RECT Client{};
    ASSERT_TRUE(GetClientRect(Handle, &Client));
    int Width = 0, Height = 0;
    SDL_GetWindowSize(Form.Native()->Window, &Width, &Height);
    EXPECT_EQ(Client.right - Client.left, Width);
    EXPECT_EQ(Client.bottom - Client.top, Height);
    // SDL's own record of the place is the client area's, where it now is.
    POINT ClientCorner{0, 0};
    ASSERT_TRUE(ClientToScreen(Handle, &ClientCorner));
    int X = 0, Y = 0;
    SDL_GetWindowPosition(Form.Native()->Window, &X, &Y);
    EXPECT_EQ(X, ClientCorner.x);
    EXPECT_EQ(Y, ClientCorner.y);
    if (Case.Style != TBorderStyle::bsNone) {
      EXPECT_GT(ClientCorner.y, Outer.top) << "a framed window has a title bar above its client area";
    }
  }
}

}  // namespace
