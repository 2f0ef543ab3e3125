// No system of its own: no windows to bind.
#include "WindowOwner.h"

namespace detail {

void SetWindowOwner(SDL_Window* /*Window*/, SDL_Window* /*Owner*/) {}

}  // namespace detail
