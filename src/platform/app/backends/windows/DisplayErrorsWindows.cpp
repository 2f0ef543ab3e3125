// Windows has no display server whose connection could be lost or whose errors would end the
// program: the windows' own messages are all there is.
#include <SDL.h>

#include "DisplayErrors.h"

namespace detail {

void WatchDisplayErrors(SDL_Window* /*Window*/) {}

bool DisplayLost() { return false; }

}  // namespace detail
