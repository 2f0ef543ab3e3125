// The text library on Windows is linked into the program itself: Windows has no shared copy to
// load, and one program file carries everything the game needs.
#include "detail/TextLibraries.h"

namespace detail {

const TTextLibraries* TextLibraries() {
  // Not const: the drawing tests put a counting stand-in in a slot for a while, as on Linux.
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
