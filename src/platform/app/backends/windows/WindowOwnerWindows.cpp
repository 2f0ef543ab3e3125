// SDL 2 makes no window modal for another on Windows (SDL_SetWindowModalFor is unsupported
// there): a dialog's window would be a top-level window of its own, with its own taskbar button,
// and could fall behind the game's window (or under it at full screen). An owned window is none
// of that: Windows keeps it above its owner and gives it no taskbar button, unless it asks for
// one (WS_EX_APPWINDOW).
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include "WindowOwner.h"

namespace detail {
namespace {

HWND HandleOf(SDL_Window* Window) {
  if (Window == nullptr) return nullptr;
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_WINDOWS) return nullptr;
  return Info.info.win.window;
}

}  // namespace

void SetWindowOwner(SDL_Window* Window, SDL_Window* Owner) {
  const HWND Handle = HandleOf(Window);
  // On SDL's dummy driver (the tests) there is no system window.
  if (Handle == nullptr) return;
  // GWLP_HWNDPARENT of a top-level window is its owner, not a parent.
  SetWindowLongPtrW(Handle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(HandleOf(Owner)));
  const LONG_PTR Extended = GetWindowLongPtrW(Handle, GWL_EXSTYLE);
  if ((Extended & WS_EX_APPWINDOW) != 0) SetWindowLongPtrW(Handle, GWL_EXSTYLE, Extended & ~LONG_PTR{WS_EX_APPWINDOW});
}

}  // namespace detail
