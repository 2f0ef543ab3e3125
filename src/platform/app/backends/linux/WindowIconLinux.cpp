// The desktop's panels and switchers take the window's own picture (_NET_WM_ICON), scaled to
// their size; the menu entry's icon is installed beside the program.
#include "detail/WindowIcon.h"

#include <cstdint>
#include <vector>

namespace detail {

void SetWindowIcon(SDL_Window* Window, const std::vector<std::uint8_t>& Rgba, int Size) {
  SetIconPicture(Window, Rgba, Size);
}

}  // namespace detail
