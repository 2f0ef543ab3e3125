// No system of its own, built and run where Linux's display servers are: the same words as there.
#include "detail/NoDisplay.h"

#include <string>

namespace detail {

std::string NoDisplayMessage() {
  return "Brikkon needs a graphical session to run (an X11 or Wayland desktop, or Xvfb), but no display could be "
         "opened";
}

}  // namespace detail
