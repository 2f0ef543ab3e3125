// The scaler behind the picture list's cached copies: area averaging to shrink, linear to enlarge.
#include "detail/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "SurfaceNative.h"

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
  const std::size_t SourceWidth = static_cast<std::size_t>(Source->w);
  const std::size_t SourceHeight = static_cast<std::size_t>(Source->h);
  const std::size_t Across = static_cast<std::size_t>(Width) * 3;  // floats in a row of target width

  // The source's channels, read once (pictures are small; their scaled copies can be large).
  std::vector<float> Pixels(SourceWidth * SourceHeight * 3);
  for (std::size_t Y = 0; Y < SourceHeight; ++Y)
    for (std::size_t X = 0; X < SourceWidth; ++X) {
      Uint8 R = 0, G = 0, B = 0;
      SDL_GetRGB(PixelAt(Source, static_cast<int>(X), static_cast<int>(Y)), Source->format, &R, &G, &B);
      float* To = &Pixels[(Y * SourceWidth + X) * 3];
      To[0] = R;
      To[1] = G;
      To[2] = B;
    }

  // Across first: every source row is reduced to Width pixels.
  const auto ColumnTaps = TapsFor(Source->w, Width);
  std::vector<float> Rows(SourceHeight * Across, 0.0f);
  for (std::size_t Y = 0; Y < SourceHeight; ++Y) {
    const float* In = &Pixels[Y * SourceWidth * 3];
    float* Out = &Rows[Y * Across];
    for (std::size_t X = 0; X < static_cast<std::size_t>(Width); ++X)
      for (const TTap& Tap : ColumnTaps[X]) {
        const float* From = In + static_cast<std::size_t>(Tap.Source) * 3;
        Out[X * 3] += Tap.Weight * From[0];
        Out[X * 3 + 1] += Tap.Weight * From[1];
        Out[X * 3 + 2] += Tap.Weight * From[2];
      }
  }

  // Then down: whole reduced rows are blended into each target row, and packed into its layout.
  const SDL_PixelFormat* Layout = Target->format;
  const bool EightBitChannels = Layout->Rloss == 0 && Layout->Gloss == 0 && Layout->Bloss == 0;
  const auto RowTaps = TapsFor(Source->h, Height);
  std::vector<float> Sum(Across);
  for (int Y = 0; Y < Height; ++Y) {
    std::fill(Sum.begin(), Sum.end(), 0.0f);
    for (const TTap& Tap : RowTaps[static_cast<std::size_t>(Y)]) {
      const float* In = &Rows[static_cast<std::size_t>(Tap.Source) * Across];
      for (std::size_t I = 0; I < Across; ++I) Sum[I] += Tap.Weight * In[I];
    }
    Uint8* Out = static_cast<Uint8*>(Target->pixels) + static_cast<std::ptrdiff_t>(Y) * Target->pitch;
    for (std::size_t X = 0; X < static_cast<std::size_t>(Width); ++X) {
      const Uint8 R = Channel(Sum[X * 3]), G = Channel(Sum[X * 3 + 1]), B = Channel(Sum[X * 3 + 2]);
      // Any alpha channel is set opaque.
      const Uint32 Value = EightBitChannels ? (static_cast<Uint32>(R) << Layout->Rshift) |
                                                  (static_cast<Uint32>(G) << Layout->Gshift) |
                                                  (static_cast<Uint32>(B) << Layout->Bshift) | Layout->Amask
                                            : SDL_MapRGB(Layout, R, G, B);
      SDL_memcpy(Out + X * 4, &Value, sizeof Value);
    }
  }
  return Target;
}
