// What the program says on Windows where it has no window to say it in: the system's message box
// (a windowed program's standard error is seen by no one), in Windows' own words when there is no
// display. The box is replaced by a recorder: a real one would wait for a click.
#include <SDL.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "PlatformStartup.h"
#include "SysUtils.h"
#include "SystemErrorBox.h"
#include "app/backends/windows/SystemErrorBoxWindows.h"
#include "app/detail/NoDisplay.h"
#include "../../support/NoDisplayStart.h"
#include "../../support/TestSystem.h"

namespace {

struct TBoxCall {
  HWND Owner;
  std::wstring Text;
  std::wstring Caption;
  UINT Type;
};
std::vector<TBoxCall> BoxCalls;

int WINAPI RecordBox(HWND Owner, LPCWSTR Text, LPCWSTR Caption, UINT Type) {
  BoxCalls.push_back({Owner, Text, Caption, Type});
  return IDOK;
}

class SystemErrorBox : public ::testing::Test {
 protected:
  void SetUp() override {
    BoxCalls.clear();
    SystemErrorBoxWindows::UseMessageBox(RecordBox);
  }
  void TearDown() override {
    SystemErrorBoxWindows::UseMessageBox(nullptr);
    test_system::SetEnvironment("SDL_VIDEODRIVER", "dummy");
  }
};

TEST_F(SystemErrorBox, ShowsTheMessageInUtf16AsAnErrorOfItsOwn) {
  ShowSystemErrorBox("Brikkon", "Ο πίνακας δεν γράφεται: 俄罗斯方块 — C:\\Users\\Zoë");
  ASSERT_EQ(BoxCalls.size(), 1u);
  EXPECT_EQ(BoxCalls[0].Owner, nullptr) << "no window of the program's to belong to";
  EXPECT_EQ(BoxCalls[0].Caption, L"Brikkon");
  EXPECT_EQ(BoxCalls[0].Text, L"Ο πίνακας δεν γράφεται: 俄罗斯方块 — C:\\Users\\Zoë");
  EXPECT_EQ(BoxCalls[0].Type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(BoxCalls[0].Type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
}

TEST_F(SystemErrorBox, NoDisplayIsToldInWindowsWords) {
  const std::string Message = StartWithoutDisplayMessage();
  ASSERT_EQ(Message.rfind(detail::NoDisplayMessage() + ": ", 0), 0u) << Message;
  EXPECT_NE(Message.find("Windows desktop"), std::string::npos) << Message;
  for (const char* Other : {"X11", "Wayland", "Xvfb", "DISPLAY", "graphical session"})
    EXPECT_EQ(Message.find(Other), std::string::npos) << Other << " in: " << Message;
}

TEST_F(SystemErrorBox, TakesOverWhenTheProgramsOwnBoxCannotBeMade) {
  test_system::SetEnvironment("SDL_VIDEODRIVER", "dummy");
  std::unique_ptr<TApplication> App = StartApplication();
  int OwnBoxes = 0;
  App->ErrorBox = [&OwnBoxes](const std::string&, const std::string&) {
    ++OwnBoxes;
    throw Exception("Cannot create the window: no display");
  };
  App->ShowException(Exception("Surface cannot be made"));
  EXPECT_EQ(OwnBoxes, 1);
  ASSERT_EQ(BoxCalls.size(), 1u);
  EXPECT_EQ(BoxCalls[0].Caption, L"Brikkon");
  EXPECT_EQ(BoxCalls[0].Text, L"Surface cannot be made");

  // Where the program's own box shows it, the system's says nothing more.
  App->ErrorBox = [&OwnBoxes](const std::string&, const std::string&) { ++OwnBoxes; };
  App->ShowException(Exception("Invalid data type for 'Count'"));
  EXPECT_EQ(OwnBoxes, 2);
  EXPECT_EQ(BoxCalls.size(), 1u);
}

}  // namespace
