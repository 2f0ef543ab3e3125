// Windows always has a desktop where a player has signed in; the video driver finds no display
// where nobody has (a service, a scheduled task run without the user signed in, a remote shell).
#include "detail/NoDisplay.h"

#include <string>

namespace detail {

std::string NoDisplayMessage() {
  return "Brikkon needs the Windows desktop to run, started by a user signed in to Windows (not as a service or "
         "from a remote shell), but no display could be opened";
}

}  // namespace detail
