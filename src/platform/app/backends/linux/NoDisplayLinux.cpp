// On Linux the game draws through a display server: X11, Wayland's XWayland or SDL's own Wayland
// driver, or a virtual X server (Xvfb) where there is no screen.
#include "detail/NoDisplay.h"

#include <string>

namespace detail {

std::string NoDisplayMessage() {
  return "Brikkon needs a graphical session to run (an X11 or Wayland desktop, or Xvfb), but no display could be "
         "opened";
}

}  // namespace detail
