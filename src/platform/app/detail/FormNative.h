// The system window behind a form. Platform-internal: includes SDL.
#pragma once

#include <SDL.h>

#include <cstdint>

class TDXForm;

struct TFormNative {
  SDL_Window* Window = nullptr;
  std::uint32_t WindowID = 0;
};

namespace detail {

// Sets the window's smallest client size from the form's outer MinWidth/MinHeight, less
// the frame once the window manager has told its size; never below 1 × 1. Called again
// whenever the frame may have changed (shown, resized, border style).
void UpdateMinimumSize(TDXForm& Form);

}  // namespace detail
