// The 32-bit drawing surface: fills, pixel read-back and its canvas.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Classes.h"
#include "DXDraws.h"
#include "Graphics.h"
#include "SurfaceNative.h"

SDL_Surface* CreateDrawingSurface(int Width, int Height, Uint32 Format) {
  if (Width < 1 || Height < 1) return nullptr;
  SDL_Surface* Surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, Format);
  if (Surface == nullptr) return nullptr;
  // A layout with an alpha channel would otherwise blend when copied to the window.
  SDL_SetSurfaceBlendMode(Surface, SDL_BLENDMODE_NONE);
  // SDL hands new pixels over cleared to 0, which is black in every 32-bit layout.
  return Surface;
}

Uint32 DrawingFormatFor(SDL_Surface* WindowSurface) {
  if (WindowSurface != nullptr && WindowSurface->format->BytesPerPixel == 4 &&
      !SDL_ISPIXELFORMAT_INDEXED(WindowSurface->format->format) &&
      SDL_ISPIXELFORMAT_PACKED(WindowSurface->format->format))
    return WindowSurface->format->format;
  return DefaultDrawingFormat;
}

TDirectDrawSurface::TDirectDrawSurface() : FNative(std::make_unique<TSurfaceNative>()) {}

TDirectDrawSurface::~TDirectDrawSurface() {
  // The canvas refers to this surface: it goes first.
  FCanvas.reset();
}

int TDirectDrawSurface::Width() const { return FNative->Surface != nullptr ? FNative->Surface->w : 0; }

int TDirectDrawSurface::Height() const { return FNative->Surface != nullptr ? FNative->Surface->h : 0; }

void TDirectDrawSurface::SetSize(int NewWidth, int NewHeight) {
  FNative->Reset(CreateDrawingSurface(NewWidth, NewHeight, DefaultDrawingFormat));
}

void TDirectDrawSurface::Fill(std::uint32_t DevColor) {
  if (FNative->Surface == nullptr) return;
  SDL_FillRect(FNative->Surface, nullptr, DevColor);
}

void TDirectDrawSurface::FillRect(const TRect& Rect, std::uint32_t DevColor) {
  SDL_Surface* Surface = FNative->Surface;
  if (Surface == nullptr || Rect.IsEmpty()) return;
  // Clip in 64 bits first: the game's rectangles may reach far outside a small surface.
  const long long Left = std::max<long long>(Rect.Left, 0);
  const long long Top = std::max<long long>(Rect.Top, 0);
  const long long Right = std::min<long long>(Rect.Right, Surface->w);
  const long long Bottom = std::min<long long>(Rect.Bottom, Surface->h);
  if (Right <= Left || Bottom <= Top) return;
  SDL_Rect Area{static_cast<int>(Left), static_cast<int>(Top), static_cast<int>(Right - Left),
                static_cast<int>(Bottom - Top)};
  SDL_FillRect(Surface, &Area, DevColor);
}

TCanvas& TDirectDrawSurface::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(*this);
  return *FCanvas;
}

std::uint32_t TDirectDrawSurface::Pixel(int X, int Y) const {
  SDL_Surface* Surface = FNative->Surface;
  if (Surface == nullptr || X < 0 || Y < 0 || X >= Surface->w || Y >= Surface->h) return 0;
  const auto* Row = static_cast<const Uint8*>(Surface->pixels) + static_cast<std::ptrdiff_t>(Y) * Surface->pitch;
  Uint32 Value = 0;
  SDL_memcpy(&Value, Row + static_cast<std::ptrdiff_t>(X) * 4, sizeof Value);
  Uint8 R = 0, G = 0, B = 0;
  SDL_GetRGB(Value, Surface->format, &R, &G, &B);
  return (static_cast<std::uint32_t>(R) << 16) | (static_cast<std::uint32_t>(G) << 8) | B;
}
