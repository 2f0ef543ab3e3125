// Where a new window's frame goes. A form's Left and Top are its outer corner, frame included;
// systems differ in what they put at the position a window is created at. Platform-internal.
#pragma once

#include <SDL.h>

namespace detail {

// Called once the window has been created at (X, Y), before it is shown: moves it, where the
// system put its client area there, so that its outer corner is at (X, Y).
void PlaceOuterCorner(SDL_Window* Window, int X, int Y);

}  // namespace detail
