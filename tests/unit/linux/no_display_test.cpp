// Without a display the program tells the player what it needs in Linux's words, as the manual and
// the end-to-end test quote them, with SDL's reason after them.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "PlatformStartup.h"
#include "../../support/TestSystem.h"

namespace {

TEST(NoDisplay, TheStartFailsNamingTheDisplayServersThatWouldDo) {
  // A video driver SDL does not have stands for a session without a display.
  test_system::SetEnvironment("SDL_VIDEODRIVER", "nosuchdriver");
  std::string Message;
  try {
    StartApplication();
  } catch (const std::exception& E) {
    Message = E.what();
  }
  test_system::SetEnvironment("SDL_VIDEODRIVER", "dummy");
  EXPECT_EQ(Message.rfind("Brikkon needs a graphical session to run (an X11 or Wayland desktop, or Xvfb), but no "
                          "display could be opened: ",
                          0),
            0u)
      << Message;
}

}  // namespace
