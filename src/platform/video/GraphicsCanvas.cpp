// Text output on a drawing surface: a filled rectangle with a line of text clipped to it. A line
// is cut into runs of characters that one font draws, placed side by side in stored order.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "DXDraws.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "Utf8.h"
#include "detail/FontResolver.h"
#include "SurfaceNative.h"
#include "detail/TextLibraries.h"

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

struct TRun {
  const TSetFont* Font;
  std::string Text;
  int Width = 0;
};

// Text cut into runs of one font each, no further than the first character that starts Reach
// pixels or more from the start: a name from a hand-edited file may be of any length, and the
// text beyond what is seen is neither measured nor drawn. Characters are counted at their
// advance while a run grows, and a run's real width (kerning included) decides where it ends.
std::vector<TRun> Runs(TFontSet& Fonts, const std::string& Text, int Reach = INT_MAX) {
  const detail::TTextLibraries& Lib = *detail::TextLibraries();
  const auto Measure = [&Lib](TRun& Run) {
    if (Lib.TTF_SizeUTF8(Run.Font->Font, Run.Text.c_str(), &Run.Width, nullptr) != 0) Run.Width = 0;
  };
  std::vector<TRun> Result;
  int Pen = 0;      // the width of the runs before the last
  int Advance = 0;  // the last run's width as far as it is known
  std::size_t I = 0;
  while (I < Text.size()) {
    if (Pen + Advance >= Reach) {
      Measure(Result.back());
      if (Pen + Result.back().Width >= Reach) break;
      Advance = Result.back().Width;
    }
    // A byte that is not UTF-8 is drawn as U+FFFD, so no name from a hand-edited settings file
    // can trip the text renderer, and the player sees where the name is broken.
    const char32_t Code = Utf8::Decode(Text, I, Utf8::TBadBytes::Replace).value_or(Utf8::ReplacementCharacter);
    const TSetFont& Font = Fonts.FontFor(Code);
    if (Result.empty() || Result.back().Font->Font != Font.Font) {
      if (!Result.empty()) {
        Measure(Result.back());
        Pen += Result.back().Width;
      }
      Result.push_back(TRun{&Font, {}, 0});
      Advance = 0;
    }
    Utf8::Append(Result.back().Text, Code);
    int GlyphAdvance = 0;
    if (Lib.TTF_GlyphMetrics32(Font.Font, static_cast<Uint32>(Code), nullptr, nullptr, nullptr, nullptr,
                               &GlyphAdvance) == 0)
      Advance += GlyphAdvance;
  }
  if (!Result.empty()) Measure(Result.back());
  return Result;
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
  TFontSet* Fonts = CanvasFonts(Font.Name, Font.Height);
  if (Fonts == nullptr) return;
  const detail::TTextLibraries& Lib = *detail::TextLibraries();
  SDL_SetClipRect(Target, &Clip);
  int Pen = X;
  // A glyph reaches back left of its place by less than a line (a slanted stroke, a mark set
  // over the letter before): text that starts a line's height past the right edge is not seen.
  const int Line = Lib.TTF_FontHeight(Fonts->Primary().Font);
  for (const TRun& Run : Runs(*Fonts, Text, Right + Line - X)) {
    if (Pen >= Right) break;
    if (Pen + Run.Width > Left) {
      // A run of characters without width (a lone combining mark) has no picture.
      if (SDL_Surface* Ink = Lib.TTF_RenderUTF8_Blended(Run.Font->Font, Run.Text.c_str(), SdlColor(Font.Color))) {
        SDL_SetSurfaceBlendMode(Ink, SDL_BLENDMODE_BLEND);
        SDL_Rect At{Pen, Y + Run.Font->Top, 0, 0};
        SDL_BlitSurface(Ink, nullptr, Target, &At);
        SDL_FreeSurface(Ink);
      }
    }
    Pen += Run.Width;
  }
  SDL_SetClipRect(Target, nullptr);
}

int TCanvas::TextWidth(const std::string& Text) {
  if (Text.empty()) return 0;
  TFontSet* Fonts = CanvasFonts(Font.Name, Font.Height);
  if (Fonts == nullptr) return 0;
  int Width = 0;
  for (const TRun& Run : Runs(*Fonts, Text)) Width += Run.Width;
  return Width;
}

void TCanvas::Release() {
  // The surface is never locked while the canvas holds it, so there is nothing to give back;
  // the brush and the font keep their settings for the next use, as they do on every canvas.
}
