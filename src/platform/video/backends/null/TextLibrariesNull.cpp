// The text library linked into the program: no library loader is assumed on a system that has
// nothing of its own.
#include "detail/TextLibraries.h"

namespace detail {

const TTextLibraries* TextLibraries() {
  // Not const: the drawing tests put a counting stand-in in a slot for a while.
  static TTextLibraries Libraries{
      .TTF_Init = &::TTF_Init,
      .TTF_WasInit = &::TTF_WasInit,
      .TTF_Quit = &::TTF_Quit,
      .TTF_OpenFontIndexRW = &::TTF_OpenFontIndexRW,
      .TTF_CloseFont = &::TTF_CloseFont,
      .TTF_SetFontSize = &::TTF_SetFontSize,
      .TTF_SizeUTF8 = &::TTF_SizeUTF8,
      .TTF_FontHeight = &::TTF_FontHeight,
      .TTF_FontAscent = &::TTF_FontAscent,
      .TTF_GlyphIsProvided32 = &::TTF_GlyphIsProvided32,
      .TTF_GlyphMetrics32 = &::TTF_GlyphMetrics32,
      .TTF_RenderUTF8_Blended = &::TTF_RenderUTF8_Blended,
  };
  return &Libraries;
}

}  // namespace detail
