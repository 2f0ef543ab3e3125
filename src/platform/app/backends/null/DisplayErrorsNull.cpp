// No display server whose errors or loss would end the program: the windows' own events are all
// there is.
#include <SDL.h>

#include "DisplayErrors.h"

namespace detail {

void WatchDisplayErrors(SDL_Window* /*Window*/) {}

bool DisplayLost() { return false; }

}  // namespace detail
