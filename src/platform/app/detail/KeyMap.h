// Translation of SDL key events into the virtual-key codes and shift states the
// game compares against. Platform-internal: includes SDL.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "Classes.h"

namespace detail {

// The virtual-key code of a key: letters as their upper-case characters (taken from the
// layout's keycode, or from the key's position when the layout has no Latin letters),
// digits of the top row as their characters, and the usual codes for the rest. 0 for a
// key that has none.
std::uint16_t VirtualKeyFromSdl(SDL_Keycode Sym, SDL_Scancode Scancode, std::uint16_t Mod);

// Shift, Ctrl and Alt from SDL's modifier state (either side of each).
TShiftState ShiftStateFromSdl(std::uint16_t Mod);

}  // namespace detail
