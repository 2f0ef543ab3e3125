#include "detail/WindowIcon.h"

#include <cstdint>
#include <vector>

namespace detail {

void SetIconPicture(SDL_Window* Window, const std::vector<std::uint8_t>& Rgba, int Size) {
  // The surface only lends SDL the pixels, which it reads (and copies) without writing them.
  SDL_Surface* Icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(Rgba.data()), Size, Size, 32,
                                                         Size * 4, SDL_PIXELFORMAT_RGBA32);
  if (Icon == nullptr) return;
  SDL_SetWindowIcon(Window, Icon);
  SDL_FreeSurface(Icon);
}

}  // namespace detail
