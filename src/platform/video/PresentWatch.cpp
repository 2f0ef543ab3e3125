/*
 * Sends a window's surface to the display and, only when that succeeds, calls the one watcher
 * shared by the whole program, if set.
 */
#include "PresentWatch.h"

#include <SDL.h>

#include <utility>

namespace {

TPresentWatch& Watch() {
  static TPresentWatch Current;
  return Current;
}

}  // namespace

void SetPresentWatch(TPresentWatch NewWatch) { Watch() = std::move(NewWatch); }

bool PresentWindowSurface(SDL_Window* Window, const SDL_Rect* Areas, int Count) {
  // A Count of zero or less sends the whole surface, which the watcher sees as null areas.
  const int Result = Count > 0 ? SDL_UpdateWindowSurfaceRects(Window, Areas, Count) : SDL_UpdateWindowSurface(Window);
  if (Result != 0) return false;
  if (Watch()) Watch()(Window, Count > 0 ? Areas : nullptr, Count);
  return true;
}
