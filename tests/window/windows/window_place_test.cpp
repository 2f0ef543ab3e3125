// Where a form's window opens on Windows: on the system's own video driver, its outer rectangle
// (frame included, as GetWindowRect gives it) starts at the form's Left and Top, whatever the
// frame, and the client area keeps the size asked for.
#include "SystemWindowTest.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "Forms.h"
#include "FormNative.h"

namespace {

class WindowPlace : public SystemWindowTest {};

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
