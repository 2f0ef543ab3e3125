// The system window behind a form. Platform-internal: includes SDL.
#pragma once

#include <SDL.h>

#include <cstdint>

struct TFormNative {
  SDL_Window* Window = nullptr;
  std::uint32_t WindowID = 0;
};
