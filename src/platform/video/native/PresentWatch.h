// Every present of a window's surface goes through here. SDL's dummy video driver, on which the
// window-level tests run, shows nothing: a watch set by a test sees each frame as it is sent and
// keeps its own picture of the screen. Platform-internal: includes SDL.
#pragma once

#include <SDL.h>

#include <functional>

// Told after a window's surface was sent to the screen: the areas sent, or all of it when Count is 0.
using TPresentWatch = std::function<void(SDL_Window* Window, const SDL_Rect* Areas, int Count)>;

// Replaces the watch (an empty one watches nothing).
void SetPresentWatch(TPresentWatch Watch);

// Sends the window's surface to the screen, all of it or the Count areas given; false when SDL
// refuses (the surface is no longer valid: the window changed size since it was taken).
bool PresentWindowSurface(SDL_Window* Window, const SDL_Rect* Areas = nullptr, int Count = 0);
