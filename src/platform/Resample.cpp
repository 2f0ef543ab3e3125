// Area-averaging scaler for the picture list's cached copies.
#include "detail/Resample.h"

#include <cstdint>
#include <vector>

#include "detail/SurfaceNative.h"

namespace {

struct TTap {
  int Source;
  float Weight;
};

// For each of TargetSize target pixels, the source pixels it covers and their shares (summing to 1).
// Target pixel o covers [o·S/T, (o+1)·S/T) of the source; counted in units of 1/T, that is
// [o·S, (o+1)·S), and source pixel s covers [s·T, (s+1)·T).
std::vector<std::vector<TTap>> Taps(int SourceSize, int TargetSize) {
  std::vector<std::vector<TTap>> Result(static_cast<std::size_t>(TargetSize));
  const long long S = SourceSize;
  const long long T = TargetSize;
  for (long long O = 0; O < T; ++O) {
    const long long Low = O * S;
    const long long High = (O + 1) * S;
    for (long long Pixel = Low / T; Pixel < SourceSize && Pixel * T < High; ++Pixel) {
      const long long From = Pixel * T > Low ? Pixel * T : Low;
      const long long To = (Pixel + 1) * T < High ? (Pixel + 1) * T : High;
      if (To > From)
        Result[static_cast<std::size_t>(O)].push_back(
            TTap{static_cast<int>(Pixel), static_cast<float>(To - From) / static_cast<float>(S)});
    }
  }
  return Result;
}

Uint32 PixelAt(const SDL_Surface* Surface, int X, int Y) {
  Uint32 Value = 0;
  SDL_memcpy(&Value,
             static_cast<const Uint8*>(Surface->pixels) + static_cast<std::ptrdiff_t>(Y) * Surface->pitch +
                 static_cast<std::ptrdiff_t>(X) * 4,
             sizeof Value);
  return Value;
}

Uint8 Channel(float Value) {
  const float Rounded = Value + 0.5f;
  if (Rounded <= 0.0f) return 0;
  if (Rounded >= 255.0f) return 255;
  return static_cast<Uint8>(Rounded);
}

}  // namespace

SDL_Surface* ResampleSurface(SDL_Surface* Source, int Width, int Height) {
  if (Source == nullptr || Source->format->BytesPerPixel != 4 || Width < 1 || Height < 1) return nullptr;
  SDL_Surface* Target = CreateDrawingSurface(Width, Height, Source->format->format);
  if (Target == nullptr) return nullptr;
  const SDL_PixelFormat* Format = Source->format;
  const int SourceWidth = Source->w;
  const int SourceHeight = Source->h;

  // Across first: every source row is reduced to Width pixels of three channels.
  const auto Across = Taps(SourceWidth, Width);
  std::vector<float> Rows(static_cast<std::size_t>(SourceHeight) * static_cast<std::size_t>(Width) * 3);
  for (int Y = 0; Y < SourceHeight; ++Y) {
    float* Out = &Rows[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width) * 3];
    for (int X = 0; X < Width; ++X) {
      float R = 0, G = 0, B = 0;
      for (const TTap& Tap : Across[static_cast<std::size_t>(X)]) {
        Uint8 PR = 0, PG = 0, PB = 0;
        SDL_GetRGB(PixelAt(Source, Tap.Source, Y), Format, &PR, &PG, &PB);
        R += Tap.Weight * PR;
        G += Tap.Weight * PG;
        B += Tap.Weight * PB;
      }
      Out[X * 3] = R;
      Out[X * 3 + 1] = G;
      Out[X * 3 + 2] = B;
    }
  }

  // Then down: the reduced rows are combined into Height target rows.
  const auto Down = Taps(SourceHeight, Height);
  for (int Y = 0; Y < Height; ++Y) {
    Uint8* Out = static_cast<Uint8*>(Target->pixels) + static_cast<std::ptrdiff_t>(Y) * Target->pitch;
    for (int X = 0; X < Width; ++X) {
      float R = 0, G = 0, B = 0;
      for (const TTap& Tap : Down[static_cast<std::size_t>(Y)]) {
        const float* In = &Rows[(static_cast<std::size_t>(Tap.Source) * static_cast<std::size_t>(Width) +
                                 static_cast<std::size_t>(X)) * 3];
        R += Tap.Weight * In[0];
        G += Tap.Weight * In[1];
        B += Tap.Weight * In[2];
      }
      // MapRGB sets any alpha channel to opaque.
      const Uint32 Value = SDL_MapRGB(Target->format, Channel(R), Channel(G), Channel(B));
      SDL_memcpy(Out + static_cast<std::ptrdiff_t>(X) * 4, &Value, sizeof Value);
    }
  }
  return Target;
}
