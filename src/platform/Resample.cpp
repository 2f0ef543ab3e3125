// The scaler behind the picture list's cached copies: area averaging to shrink, linear to enlarge.
#include "detail/Resample.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "detail/SurfaceNative.h"

namespace {

struct TTap {
  int Source;
  float Weight;
};

// Shrinking: for each of TargetSize target pixels, the source pixels it covers and their shares
// (summing to 1). Target pixel o covers [o·S/T, (o+1)·S/T) of the source; counted in units of 1/T, that is
// [o·S, (o+1)·S), and source pixel s covers [s·T, (s+1)·T).
std::vector<std::vector<TTap>> AreaTaps(int SourceSize, int TargetSize) {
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

// Enlarging: each target pixel's centre, mapped into the source, blends the two nearest source
// pixels linearly (the edges repeat the outermost pixel).
std::vector<std::vector<TTap>> LinearTaps(int SourceSize, int TargetSize) {
  std::vector<std::vector<TTap>> Result(static_cast<std::size_t>(TargetSize));
  for (int O = 0; O < TargetSize; ++O) {
    const double Centre = (O + 0.5) * SourceSize / TargetSize - 0.5;
    int Below = static_cast<int>(std::floor(Centre));
    double Share = Centre - Below;
    if (Below < 0) {
      Below = 0;
      Share = 0;
    }
    if (Below >= SourceSize - 1) {
      Below = SourceSize - 1;
      Share = 0;
    }
    auto& Taps = Result[static_cast<std::size_t>(O)];
    Taps.push_back(TTap{Below, static_cast<float>(1.0 - Share)});
    if (Share > 0) Taps.push_back(TTap{Below + 1, static_cast<float>(Share)});
  }
  return Result;
}

std::vector<std::vector<TTap>> TapsFor(int SourceSize, int TargetSize) {
  return TargetSize > SourceSize ? LinearTaps(SourceSize, TargetSize) : AreaTaps(SourceSize, TargetSize);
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
  const auto Across = TapsFor(SourceWidth, Width);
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
  const auto Down = TapsFor(SourceHeight, Height);
  for (int Y = 0; Y < Height; ++Y) {
    Uint8* Out = static_cast<Uint8*>(Target->pixels) + static_cast<std::ptrdiff_t>(Y) * Target->pitch;
    for (int X = 0; X < Width; ++X) {
      float R = 0, G = 0, B = 0;
      for (const TTap& Tap : Down[static_cast<std::size_t>(Y)]) {
        const float* In = &Rows[(static_cast<std::size_t>(Tap.Source) * static_cast<std::size_t>(Width) +
                                 static_cast<std::size_t>(X)) *
                                3];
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
