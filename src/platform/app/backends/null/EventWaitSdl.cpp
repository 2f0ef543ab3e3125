// SDL's own wait: the thread sleeps until the system hands SDL an event or the time is up.
#include <SDL.h>

#include "detail/EventWait.h"

void detail::WaitForEvent(int TimeoutMs) { SDL_WaitEventTimeout(nullptr, TimeoutMs); }
