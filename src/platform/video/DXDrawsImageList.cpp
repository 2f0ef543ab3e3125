// The picture list: pictures decoded from their BMP files, converted into the drawing surface's
// layout (chosen at every set-up or restore) when first drawn at a size, and drawn scaled and opaque.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Classes.h"
#include "ColorTable.h"
#include "DXDraws.h"
#include "SysUtils.h"
#include "detail/Resample.h"
#include "SurfaceNative.h"

namespace {

// Scaled copies are kept per target size. A frame asks for a handful of sizes per picture
// (a cell, a digit, a button, the well, the banner); a window being resized asks for more, but
// every resize restores the list, which drops them all. This bound only guards against surprises.
constexpr std::size_t MaxScaledCopies = 8;
// Larger targets (a picture drawn far beyond the surface) are scaled pixel by pixel, only where visible.
constexpr long long MaxCachedPixels = 16LL * 1024 * 1024;

// The picture as stored in its BMP file; nullptr when the file is not a picture.
SDL_Surface* DecodeBmp(std::span<const std::uint8_t> BmpFile) {
  SDL_RWops* Stream = BmpFile.empty() ? nullptr : SDL_RWFromConstMem(BmpFile.data(), static_cast<int>(BmpFile.size()));
  return Stream != nullptr ? SDL_LoadBMP_RW(Stream, 1) : nullptr;
}

struct TSurfaceDeleter {
  void operator()(SDL_Surface* Surface) const { SDL_FreeSurface(Surface); }
};
using TOwnedSurface = std::unique_ptr<SDL_Surface, TSurfaceDeleter>;

}  // namespace

struct TPictureCollectionItem::TNative {
  struct TScaled {
    int Width;
    int Height;
    SDL_Surface* Surface;
  };

  // The picture's size. As stored (4, 8 or 24 bits) it is decoded only to be converted: the
  // file's bytes stay in the program, the decoded picture would only take memory.
  int PictureWidth = 0, PictureHeight = 0;
  std::span<const std::uint8_t> File;
  // The drawing surface's layout since the last restore; 0 while unloaded.
  Uint32 Layout = 0;
  // The copies in that layout at the sizes drawn, the picture's own size among them when it is
  // drawn so. A picture never drawn, or drawn only at other sizes, keeps no copy at its own
  // size: it is converted again from the file when a new size needs it.
  std::vector<TScaled> Scaled;

  TNative() = default;
  ~TNative() { Unload(); }
  TNative(const TNative&) = delete;
  TNative& operator=(const TNative&) = delete;

  void DropScaled() {
    for (TScaled& Copy : Scaled) SDL_FreeSurface(Copy.Surface);
    Scaled.clear();
  }
  void Unload() {
    DropScaled();
    Layout = 0;
  }
  // The picture in the drawing layout, at its own size; nullptr when it cannot be converted.
  TOwnedSurface Converted() const {
    const TOwnedSurface Source(DecodeBmp(File));
    if (Source == nullptr) return nullptr;
    TOwnedSurface Copy(SDL_ConvertSurfaceFormat(Source.get(), Layout, 0));
    if (Copy != nullptr) SDL_SetSurfaceBlendMode(Copy.get(), SDL_BLENDMODE_NONE);
    return Copy;
  }
  SDL_Surface* ScaledCopy(int Width, int Height) {
    for (const TScaled& Copy : Scaled)
      if (Copy.Width == Width && Copy.Height == Height) return Copy.Surface;
    TOwnedSurface Own = Converted();
    if (Own == nullptr) return nullptr;
    SDL_Surface* Copy = Width == Own->w && Height == Own->h ? Own.release() : ResampleSurface(Own.get(), Width, Height);
    if (Copy == nullptr) return nullptr;
    if (Scaled.size() >= MaxScaledCopies) DropScaled();
    Scaled.push_back(TScaled{Width, Height, Copy});
    return Copy;
  }

  void Draw(TDirectDrawSurface& Dest, const TRect& Rect) {
    SDL_Surface* Target = SdlSurfaceOf(Dest);
    if (Layout == 0 || Target == nullptr || Rect.IsEmpty()) return;
    // Nothing of a rectangle wholly outside the surface is visible: no copy needs scaling for it.
    if (Rect.Right <= 0 || Rect.Bottom <= 0 || Rect.Left >= Target->w || Rect.Top >= Target->h) return;
    const long long Width = static_cast<long long>(Rect.Right) - Rect.Left;
    const long long Height = static_cast<long long>(Rect.Bottom) - Rect.Top;
    if (Width * Height <= MaxCachedPixels) {
      SDL_Rect At{Rect.Left, Rect.Top, static_cast<int>(Width), static_cast<int>(Height)};
      if (SDL_Surface* Copy = ScaledCopy(At.w, At.h)) {
        SDL_BlitSurface(Copy, nullptr, Target, &At);
        return;
      }
    }
    if (const TOwnedSurface Own = Converted()) DrawNearest(Own.get(), Target, Rect);
  }

  // The visible part of a huge target, each pixel taken from the pixel of Display (the picture
  // at its own size) under its corner.
  static void DrawNearest(const SDL_Surface* Display, SDL_Surface* Target, const TRect& Rect) {
    const long long Width = static_cast<long long>(Rect.Right) - Rect.Left;
    const long long Height = static_cast<long long>(Rect.Bottom) - Rect.Top;
    const int Left = std::max(Rect.Left, 0);
    const int Top = std::max(Rect.Top, 0);
    const int Right = std::min(Rect.Right, Target->w);
    const int Bottom = std::min(Rect.Bottom, Target->h);
    const bool SameLayout = Display->format->format == Target->format->format;
    for (int Y = Top; Y < Bottom; ++Y) {
      const long long SourceY = (Y - static_cast<long long>(Rect.Top)) * Display->h / Height;
      const auto* From = static_cast<const Uint8*>(Display->pixels) + SourceY * Display->pitch;
      auto* To = static_cast<Uint8*>(Target->pixels) + static_cast<std::ptrdiff_t>(Y) * Target->pitch;
      for (int X = Left; X < Right; ++X) {
        const long long SourceX = (X - static_cast<long long>(Rect.Left)) * Display->w / Width;
        Uint32 Value = 0;
        SDL_memcpy(&Value, From + SourceX * 4, 4);
        if (!SameLayout) {
          Uint8 R = 0, G = 0, B = 0;
          SDL_GetRGB(Value, Display->format, &R, &G, &B);
          Value = SDL_MapRGB(Target->format, R, G, B);
        }
        SDL_memcpy(To + static_cast<std::ptrdiff_t>(X) * 4, &Value, 4);
      }
    }
  }
};

TPictureCollectionItem::TPictureCollectionItem(std::string ItemName, std::span<const std::uint8_t> BmpFile)
    : Name(std::move(ItemName)), FBmpFile(BmpFile), FNative(std::make_unique<TNative>()) {
  SDL_Surface* Source = DecodeBmp(FBmpFile);
  if (Source == nullptr) throw Exception("Bitmap image is not valid");
  FNative->PictureWidth = Source->w;
  FNative->PictureHeight = Source->h;
  FNative->File = FBmpFile;
  SDL_FreeSurface(Source);
}

TPictureCollectionItem::~TPictureCollectionItem() = default;

int TPictureCollectionItem::Width() const { return FNative->PictureWidth; }

int TPictureCollectionItem::Height() const { return FNative->PictureHeight; }

void TPictureCollectionItem::StretchDraw(TDirectDrawSurface& Dest, const TRect& DestRect, int PatternIndex) {
  // The whole picture is its only pattern.
  if (PatternIndex != 0) return;
  FNative->Draw(Dest, DestRect);
}

// The picture's point (CenterX·Width, CenterY·Height) is placed at (X, Y). Angle is not applied:
// the game draws only upright pictures (centre (0, 0), angle 0), and turning one would need a
// rotating blit that nothing here uses.
void TPictureCollectionItem::DrawRotate(TDirectDrawSurface& Dest, int X, int Y, int DrawWidth, int DrawHeight,
                                        int PatternIndex, double CenterX, double CenterY, int /*Angle*/) {
  if (PatternIndex != 0 || DrawWidth <= 0 || DrawHeight <= 0) return;
  const int Left = X - static_cast<int>(std::lround(CenterX * DrawWidth));
  const int Top = Y - static_cast<int>(std::lround(CenterY * DrawHeight));
  FNative->Draw(Dest, Rect(Left, Top, Left + DrawWidth, Top + DrawHeight));
}

void TPictureCollectionItem::Restore(const TDirectDrawSurface& Format) {
  FNative->Unload();
  SDL_Surface* Target = SdlSurfaceOf(Format);
  if (Target == nullptr) return;
  // Converted when first drawn: a picture that is not drawn takes no memory. One that cannot be
  // converted is left out of every frame.
  FNative->Layout = Target->format->format;
}

void TPictureCollectionItem::Unload() { FNative->Unload(); }

bool TPictureCollectionItem::Loaded() const { return FNative->Layout != 0; }

TPictureCollectionItem& TPictureCollection::Add(std::string Name, std::span<const std::uint8_t> BmpFile) {
  FItems.push_back(std::make_unique<TPictureCollectionItem>(std::move(Name), BmpFile));
  return *FItems.back();
}

void TPictureCollection::MakeColorTable() {
  std::vector<std::span<const std::uint8_t>> Files;
  Files.reserve(FItems.size());
  for (const auto& Item : FItems) Files.push_back(Item->BmpFile());
  ColorTable = BuildPictureColorTable(Files);
}

TDXImageList::TDXImageList(TDXDraw& DXDraw) : FDXDraw(DXDraw) { FDXDraw.AddImageList(this); }

TDXImageList::~TDXImageList() { FDXDraw.RemoveImageList(this); }

void TDXImageList::Restore() {
  TDirectDrawSurface* Surface = FDXDraw.Surface();
  for (auto& Item : Items.FItems) {
    if (Surface != nullptr)
      Item->Restore(*Surface);
    else
      Item->Unload();
  }
}

void TDXImageList::Unload() {
  for (auto& Item : Items.FItems) Item->Unload();
}
