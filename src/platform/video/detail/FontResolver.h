// Text fonts for the canvas: a typeface name resolved by the system's font lookup (FontFiles.h)
// to an installed font file, and for every character that font lacks, the best installed font
// that has it. Fonts are opened with SDL2_ttf once per file and size and kept for the life of the
// process.
// Platform-internal: includes SDL.
#pragma once

#include <string>
#include <unordered_map>

#include "TextLibraries.h"

// A font of a set, and where its line sits in the set's line.
struct TSetFont {
  TTF_Font* Font = nullptr;
  // From the top of the set's line to the top of this font's line: baselines meet where the
  // font's line fits within the set's, and the font's line never starts above it.
  int Top = 0;
};

// The fonts that draw one family at one line height.
class TFontSet {
 public:
  TFontSet(std::string Family, TTF_Font* Primary, int Height);
  // The font that draws Code: the family's own when it has the character, else the best
  // installed font that has it, else the family's own (which draws its missing-glyph box).
  const TSetFont& FontFor(char32_t Code);
  const TSetFont& Primary() const { return FPrimary; }

 private:
  std::string FFamily;
  TSetFont FPrimary;
  int FHeight;  // as asked: a line height, or an em size when negative
  int FLine;    // the primary font's line, in pixels
  int FAscent;  // the primary font's
  std::unordered_map<char32_t, TSetFont> FByCode;
};

// The fonts of Family (regular style) for a canvas font height: a positive Height is the height
// of a line in pixels (the largest size whose line is not taller, the smallest size when even
// that is); a negative one is the size of the letters' em square in pixels; 0 is the default
// height. nullptr when no font can be opened (text then draws nothing).
TFontSet* CanvasFonts(const std::string& Family, int Height);
