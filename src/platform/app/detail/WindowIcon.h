// The icon a form's window shows in its title bar, the taskbar and the window switcher. Systems
// differ in where the best picture for each of those places comes from. Platform-internal.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace detail {

// Gives the new Window the form's icon, Rgba being a Size × Size picture in RGBA bytes, row by
// row (Size > 0 and the bytes all there: the caller has checked).
void SetWindowIcon(SDL_Window* Window, const std::vector<std::uint8_t>& Rgba, int Size);

// Gives Window that one picture as its icon, through SDL, which rescales it wherever another size
// is wanted (WindowIcon.cpp).
void SetIconPicture(SDL_Window* Window, const std::vector<std::uint8_t>& Rgba, int Size);

}  // namespace detail
