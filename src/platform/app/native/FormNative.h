// The system window behind a form. Platform-internal: includes SDL.
#pragma once

#include <SDL.h>

#include <cstdint>

class TDXForm;

struct TFormNative {
  SDL_Window* Window = nullptr;
  std::uint32_t WindowID = 0;
  // The window is held by the drawing component for full screen: set before the form is told
  // to drop its border, cleared by the next windowed set-up. Meanwhile the window keeps the
  // frame it has as a window (see TDXForm::SetBorderStyle).
  bool FullScreen = false;
};

namespace detail {

// Sets the window's smallest client size from the form's outer MinWidth/MinHeight, less
// the frame once the window manager has told its size; never below 1 × 1. Called again
// whenever the frame may have changed (shown, resized, border style).
void UpdateMinimumSize(TDXForm& Form);

// Marks the form's window as held for full screen, or as a window again; back to a window, it
// is given the border style set meanwhile.
void SetFullScreenWindow(TDXForm& Form, bool FullScreen);

}  // namespace detail
