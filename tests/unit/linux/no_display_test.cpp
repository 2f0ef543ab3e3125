// Without a display the program tells the player what it needs in Linux's words, as the manual and
// the end-to-end test quote them, with SDL's reason after them.
#include <gtest/gtest.h>

#include <string>

#include "../../support/NoDisplayStart.h"

namespace {

TEST(NoDisplay, TheStartFailsNamingTheDisplayServersThatWouldDo) {
  const std::string Message = StartWithoutDisplayMessage();
  EXPECT_EQ(Message.rfind("Brikkon needs a graphical session to run (an X11 or Wayland desktop, or Xvfb), but no "
                          "display could be opened: ",
                          0),
            0u)
      << Message;
}

}  // namespace
