// Window tests on Windows' own video driver, for what only the system's windows show (the frame,
// the icons), where the other window tests draw on SDL's dummy driver.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "Forms.h"
#include "../../support/TestSystem.h"
#include "FormNative.h"

class SystemWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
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

  // The system's handle of a form's window, or null when SDL does not give it.
  static HWND HandleOf(const TDXForm& Form) {
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (SDL_GetWindowWMInfo(Form.Native()->Window, &Info) != SDL_TRUE) return nullptr;
    return Info.info.win.window;
  }
};
