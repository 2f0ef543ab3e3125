// The SDL side of a drawing surface. Platform-internal: includes SDL.
#pragma once

#include <SDL.h>

#include "DXDraws.h"

// Drawing surfaces are 32 bits a pixel. Without a window to match, they use this layout
// (0x00RRGGBB, the usual layout of a desktop's own window surfaces).
inline constexpr Uint32 DefaultDrawingFormat = SDL_PIXELFORMAT_RGB888;

struct TSurfaceNative {
  SDL_Surface* Surface = nullptr;
  // Surface is a window's own, which SDL frees: never freed or read here once let go.
  bool Borrowed = false;

  TSurfaceNative() = default;
  ~TSurfaceNative() { Reset(nullptr); }
  TSurfaceNative(const TSurfaceNative&) = delete;
  TSurfaceNative& operator=(const TSurfaceNative&) = delete;

  // Takes ownership of Value (which may be nullptr) and frees the surface held before.
  void Reset(SDL_Surface* Value) {
    if (Surface != nullptr && !Borrowed) SDL_FreeSurface(Surface);
    Surface = Value;
    Borrowed = false;
  }
  // Draws on a window's own surface from now on, without owning it.
  void Borrow(SDL_Surface* WindowSurface) {
    Reset(nullptr);
    Surface = WindowSurface;
    Borrowed = WindowSurface != nullptr;
  }
};

// A new Width × Height surface in Format (a 32-bit layout), cleared to 0 and copied without
// blending: every pixel drawn from it is opaque. nullptr when a side is below 1 or memory is short.
SDL_Surface* CreateDrawingSurface(int Width, int Height, Uint32 Format);

// The SDL surface behind a drawing surface; nullptr when it has none.
inline SDL_Surface* SdlSurfaceOf(const TDirectDrawSurface& Surface) {
  return Surface.Native() != nullptr ? Surface.Native()->Surface : nullptr;
}

// A 32-bit layout for drawing surfaces that copies into Window's own surface without conversion
// where the system's layout allows; the default layout otherwise.
Uint32 DrawingFormatFor(SDL_Surface* WindowSurface);
