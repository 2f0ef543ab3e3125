// The program carries its icon among its resources (MAINICON, data/windows/brikkon.rc.in) in every
// size Windows asks for: the title bar and the taskbar's small buttons want the small one
// (16 × 16 at 100 %), Alt+Tab and the large taskbar the large one (32 × 32). The window is given
// the resource's own picture for each size, as the system's metrics name them; the form's one
// picture, which SDL would hand the window for both (rescaled to 16 × 16 in the title bar), is
// only for a program built without the resource.
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include "detail/WindowIcon.h"

namespace detail {
namespace {

// The program's icon at the size a system metric names. Shared: the system keeps one copy per
// size for the life of the program, whatever the number of windows.
HICON ProgramIcon(int SizeMetric) {
  const int Side = GetSystemMetrics(SizeMetric);
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, Side, Side, LR_DEFAULTCOLOR | LR_SHARED));
}

}  // namespace

void SetWindowIcon(SDL_Window* Window, const std::vector<std::uint8_t>& Rgba, int Size) {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  const HICON Large = ProgramIcon(SM_CXICON);
  const HICON Small = ProgramIcon(SM_CXSMICON);
  if (Large == nullptr || Small == nullptr || SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE ||
      Info.subsystem != SDL_SYSWM_WINDOWS) {
    SetIconPicture(Window, Rgba, Size);
    return;
  }
  const HWND Handle = Info.info.win.window;
  SendMessageW(Handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Large));
  SendMessageW(Handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Small));
}

}  // namespace detail
