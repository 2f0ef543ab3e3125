// SDL for Windows creates a window with its client area at the position given (it widens the
// rectangle by the frame itself), so the frame's corner lands up and left of it. The frame's size
// is known as soon as the window exists, hidden or not: the window is moved by it, through SDL,
// which keeps its own record of the position (and the place full screen comes back to) in step.
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include "detail/WindowPlace.h"

namespace detail {

void PlaceOuterCorner(SDL_Window* Window, int X, int Y) {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_WINDOWS) return;
  const HWND Handle = Info.info.win.window;
  RECT Outer;
  POINT Client{0, 0};
  if (!GetWindowRect(Handle, &Outer) || !ClientToScreen(Handle, &Client)) return;
  if (Outer.left == X && Outer.top == Y) return;
  // SDL's position is the client area's: the outer corner goes to (X, Y) with the client area
  // as far inside it as the frame is wide.
  SDL_SetWindowPosition(Window, X + static_cast<int>(Client.x - Outer.left),
                        Y + static_cast<int>(Client.y - Outer.top));
}

}  // namespace detail
