// Text output on a drawing surface: a filled rectangle with a line of text clipped to it.
#include <algorithm>

#include "DXDraws.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "detail/FontResolver.h"
#include "detail/SurfaceNative.h"

// Nothing is held per canvas: fonts are shared by all canvases, and the surface's pixels are
// reached directly, so taking and giving back the surface cost nothing.
struct TCanvasNative {};

namespace {

SDL_Surface* DrawingTarget(const TDirectDrawSurface& Surface) {
  SDL_Surface* Target = SdlSurfaceOf(Surface);
  if (Target == nullptr) throw Exception("Canvas does not allow drawing");
  return Target;
}

SDL_Color SdlColor(TColor Color) {
  return SDL_Color{static_cast<Uint8>(Color & 0xFFu), static_cast<Uint8>((Color >> 8) & 0xFFu),
                   static_cast<Uint8>((Color >> 16) & 0xFFu), 255};
}

}  // namespace

TCanvas::TCanvas(TDirectDrawSurface& Surface) : FSurface(Surface), FNative(std::make_unique<TCanvasNative>()) {}

TCanvas::~TCanvas() = default;

void TCanvas::TextRect(const TRect& Rect, int X, int Y, const std::string& Text) {
  SDL_Surface* Target = DrawingTarget(FSurface);
  const int Left = std::max(Rect.Left, 0);
  const int Top = std::max(Rect.Top, 0);
  const int Right = std::min(Rect.Right, Target->w);
  const int Bottom = std::min(Rect.Bottom, Target->h);
  if (Right <= Left || Bottom <= Top) return;
  SDL_Rect Clip{Left, Top, Right - Left, Bottom - Top};
  const SDL_Color Back = SdlColor(Brush.Color);
  SDL_FillRect(Target, &Clip, SDL_MapRGB(Target->format, Back.r, Back.g, Back.b));

  if (Text.empty()) return;
  TTF_Font* TextFont = CanvasFont(Font.Name, Font.Height);
  if (TextFont == nullptr) return;
  SDL_Surface* Ink = TTF_RenderUTF8_Blended(TextFont, SanitizeUtf8(Text).c_str(), SdlColor(Font.Color));
  if (Ink == nullptr) return;
  SDL_SetSurfaceBlendMode(Ink, SDL_BLENDMODE_BLEND);
  SDL_SetClipRect(Target, &Clip);
  SDL_Rect At{X, Y, 0, 0};
  SDL_BlitSurface(Ink, nullptr, Target, &At);
  SDL_SetClipRect(Target, nullptr);
  SDL_FreeSurface(Ink);
}

int TCanvas::TextWidth(const std::string& Text) {
  if (Text.empty()) return 0;
  TTF_Font* TextFont = CanvasFont(Font.Name, Font.Height);
  if (TextFont == nullptr) return 0;
  int Width = 0;
  if (TTF_SizeUTF8(TextFont, SanitizeUtf8(Text).c_str(), &Width, nullptr) != 0) return 0;
  return Width;
}

void TCanvas::Release() {
  // The surface is never locked while the canvas holds it, so there is nothing to give back;
  // the brush and the font keep their settings for the next use, as they do on every canvas.
}
