// X11 and Wayland keep a dialog above its main window through SDL's modal hint
// (SDL_SetWindowModalFor, ModalDialog.cpp): no bond of another kind to make.
#include "WindowOwner.h"

namespace detail {

void SetWindowOwner(SDL_Window* /*Window*/, SDL_Window* /*Owner*/) {}

}  // namespace detail
