// A canvas over a drawing surface: a brush, a font and text output.
#pragma once

#include <memory>
#include <string>

#include "Classes.h"

class TDirectDrawSurface;
struct TCanvasNative;

struct TBrush {
  TColor Color = clWhite;
};

struct TFont {
  TColor Color = clBlack;
  // A positive height is the font's cell height in pixels: a line of text is Height pixels high.
  int Height = 13;
  // The typeface; fontconfig picks the installed substitute when it is missing.
  std::string Name = "MS Sans Serif";
};

class TCanvas {
 public:
  explicit TCanvas(TDirectDrawSurface& Surface);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBrush Brush;
  TFont Font;

  // Fills Rect with the brush colour, then writes Text with its top-left corner at
  // (X, Y), clipped to Rect. Characters the font lacks are skipped, never fatal.
  void TextRect(const TRect& Rect, int X, int Y, const std::string& Text);
  // The pixel width of Text in the current font.
  int TextWidth(const std::string& Text);
  // Gives the surface back; the next use takes it again.
  void Release();

 private:
  TDirectDrawSurface& FSurface;
  std::unique_ptr<TCanvasNative> FNative;
};
