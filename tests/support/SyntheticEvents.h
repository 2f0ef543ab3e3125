// SDL events made by tests, as the system would deliver them to a window.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace synthetic {

// A key press (or an auto-repeat) for the window with the given id.
inline void PushKeyDown(std::uint32_t WindowID, SDL_Keycode Sym, Uint16 Mod = KMOD_NONE, bool Repeat = false) {
  SDL_Event Event{};
  Event.type = SDL_KEYDOWN;
  Event.key.windowID = WindowID;
  Event.key.state = SDL_PRESSED;
  Event.key.repeat = Repeat ? 1 : 0;
  Event.key.keysym.sym = Sym;
  Event.key.keysym.scancode = SDL_GetScancodeFromKey(Sym);
  Event.key.keysym.mod = Mod;
  SDL_PushEvent(&Event);
}

}  // namespace synthetic
