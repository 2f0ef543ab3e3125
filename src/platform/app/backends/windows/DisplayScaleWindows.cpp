// A program that declares itself aware of the monitor's density (the program's manifest does)
// gets its windows in real pixels: a window designed at 96 dpi must be made larger by the
// monitor's scale factor itself, or it shows small on a high-density monitor. A program without
// that declaration is told 96 dpi everywhere, and the system stretches its windows instead.
#include <windows.h>

#include "detail/DisplayScale.h"

namespace {

constexpr double StandardDpi = 96.0;

// The monitor's own density, as GetDpiForMonitor tells it (Windows 8.1 on, so looked up when
// needed); 0 where the system has no such call.
unsigned MonitorDpi(HMONITOR Monitor) {
  HMODULE Shcore = LoadLibraryW(L"shcore.dll");
  if (Shcore == nullptr) return 0;
  using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  constexpr int EffectiveDpi = 0;  // MDT_EFFECTIVE_DPI: what the player's scale setting makes of it
  const auto GetDpiForMonitor =
      reinterpret_cast<TGetDpiForMonitor>(reinterpret_cast<void*>(GetProcAddress(Shcore, "GetDpiForMonitor")));
  UINT DpiX = 0, DpiY = 0;
  if (GetDpiForMonitor == nullptr || GetDpiForMonitor(Monitor, EffectiveDpi, &DpiX, &DpiY) != S_OK) DpiX = 0;
  FreeLibrary(Shcore);
  return DpiX;
}

// The desktop's density, which older systems apply to every monitor.
unsigned DesktopDpi() {
  HDC Screen = GetDC(nullptr);
  if (Screen == nullptr) return 0;
  const int Dpi = GetDeviceCaps(Screen, LOGPIXELSX);
  ReleaseDC(nullptr, Screen);
  return Dpi > 0 ? static_cast<unsigned>(Dpi) : 0;
}

}  // namespace

namespace detail {

double NewWindowScale(bool Centred, int X, int Y) {
  // A centred window opens on the first monitor, which is the primary one.
  const POINT At{Centred ? 0 : X, Centred ? 0 : Y};
  HMONITOR Monitor = MonitorFromPoint(At, Centred ? MONITOR_DEFAULTTOPRIMARY : MONITOR_DEFAULTTONEAREST);
  unsigned Dpi = Monitor != nullptr ? MonitorDpi(Monitor) : 0;
  if (Dpi == 0) Dpi = DesktopDpi();
  return Dpi > 0 ? Dpi / StandardDpi : 1.0;
}

}  // namespace detail
