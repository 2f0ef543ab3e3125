// A dialog's window belongs to the window it is shown over, where the system knows of such a
// bond: it then stays above that window (full screen too) and has no taskbar button of its own.
// Platform-internal: includes SDL.
#pragma once

#include <SDL.h>

namespace detail {

// Makes Owner the owner of Window, before Window is shown; null for Owner ends the bond, once
// Window is hidden again (a hidden window must not outlive its owner by the system's rules:
// Windows destroys what an owner owns along with it). Where SDL's modal hint is the system's
// whole bond (X11, the dummy driver), nothing.
void SetWindowOwner(SDL_Window* Window, SDL_Window* Owner);

}  // namespace detail
