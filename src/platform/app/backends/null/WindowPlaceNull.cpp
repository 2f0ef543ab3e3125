// No frame, no system to place it: a window is where it was created.
#include "detail/WindowPlace.h"

namespace detail {

void PlaceOuterCorner(SDL_Window* /*Window*/, int /*X*/, int /*Y*/) {}

}  // namespace detail
