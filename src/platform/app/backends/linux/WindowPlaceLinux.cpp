// X11 window managers frame a window placed at (X, Y) with the frame's corner there (north-west
// gravity, which SDL asks for), so it is where it belongs. On Wayland a window has no position
// of its own.
#include "detail/WindowPlace.h"

namespace detail {

void PlaceOuterCorner(SDL_Window* /*Window*/, int /*X*/, int /*Y*/) {}

}  // namespace detail
