// No system of its own: the picture goes to SDL, which shows it as its video driver can.
#include "detail/WindowIcon.h"

#include <cstdint>
#include <vector>

namespace detail {

void SetWindowIcon(SDL_Window* Window, const std::vector<std::uint8_t>& Rgba, int Size) {
  SetIconPicture(Window, Rgba, Size);
}

}  // namespace detail
