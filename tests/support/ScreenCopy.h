// What the screen shows of each window, for tests on SDL's dummy video driver, which shows
// nothing itself. Every present of a window's surface is copied here as a display would take
// it: all of it, or only the areas sent. A test paints a copy to tell what a present sent from
// what it left alone, and never reaches for a window's surface itself: taking it after the
// window changed size would free the one the game draws on.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstring>
#include <map>

#include "PresentWatch.h"

class TScreenCopy {
 public:
  TScreenCopy() {
    SetPresentWatch([this](SDL_Window* Window, const SDL_Rect* Areas, int Count) { Take(Window, Areas, Count); });
  }
  ~TScreenCopy() {
    SetPresentWatch(nullptr);
    for (auto& Entry : FScreens) SDL_FreeSurface(Entry.second);
  }
  TScreenCopy(const TScreenCopy&) = delete;
  TScreenCopy& operator=(const TScreenCopy&) = delete;

  // What the screen shows of Window: black at the window's size until its first present.
  SDL_Surface* Of(SDL_Window* Window) {
    auto Found = FScreens.find(Window);
    if (Found != FScreens.end()) return Found->second;
    int Width = 0, Height = 0;
    SDL_GetWindowSize(Window, &Width, &Height);
    return Screen(Window, Width, Height, SDL_GetWindowPixelFormat(Window));
  }

 private:
  SDL_Surface* Screen(SDL_Window* Window, int Width, int Height, Uint32 Format) {
    SDL_Surface*& Copy = FScreens[Window];
    if (Copy != nullptr && Copy->w == Width && Copy->h == Height && Copy->format->format == Format) return Copy;
    if (Copy != nullptr) SDL_FreeSurface(Copy);
    Copy = SDL_CreateRGBSurfaceWithFormat(0, Width > 0 ? Width : 1, Height > 0 ? Height : 1, 32, Format);
    return Copy;
  }

  // Just presented, the window's surface is valid: taking it frees nothing.
  void Take(SDL_Window* Window, const SDL_Rect* Areas, int Count) {
    SDL_Surface* Output = SDL_GetWindowSurface(Window);
    if (Output == nullptr || Output->format->BytesPerPixel != 4) return;
    SDL_Surface* Copy = Screen(Window, Output->w, Output->h, Output->format->format);
    const SDL_Rect Whole{0, 0, Output->w, Output->h};
    for (int I = 0; I < (Count > 0 ? Count : 1); ++I) {
      SDL_Rect Area{};
      if (!SDL_IntersectRect(Count > 0 ? &Areas[I] : &Whole, &Whole, &Area)) continue;
      for (int Y = Area.y; Y < Area.y + Area.h; ++Y)
        std::memcpy(static_cast<Uint8*>(Copy->pixels) + static_cast<std::ptrdiff_t>(Y) * Copy->pitch +
                        static_cast<std::ptrdiff_t>(Area.x) * 4,
                    static_cast<const Uint8*>(Output->pixels) + static_cast<std::ptrdiff_t>(Y) * Output->pitch +
                        static_cast<std::ptrdiff_t>(Area.x) * 4,
                    static_cast<std::size_t>(Area.w) * 4);
    }
  }

  std::map<SDL_Window*, SDL_Surface*> FScreens;
};
