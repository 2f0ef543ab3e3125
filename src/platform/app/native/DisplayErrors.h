// How the program lives with its display server's errors. Platform-internal.
#pragma once

#include <SDL.h>

namespace detail {

// From the first window on: an error the display server reports for a single request (a window
// that a window manager has just destroyed or not yet shown, say) is said once on standard
// error and the game goes on; a lost connection to the display is said once and makes
// DisplayLost true, so the loop can end the program in order (options and scores saved)
// rather than the display library ending it on the spot. Does nothing on systems without X11
// or for windows of another video driver.
void WatchDisplayErrors(SDL_Window* Window);

// True once the connection to the display has been lost.
bool DisplayLost();

}  // namespace detail
