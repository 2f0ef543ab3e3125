// The text library (SDL2_ttf), by the functions the canvas calls. On Linux it is loaded when text
// is first drawn rather than with the program (backends/linux): most frames hold no text, and
// loading it at start-up, with the font engine and the shaper it brings along, made the first
// frame later. Platform-internal.
#pragma once

#include <SDL_ttf.h>

namespace detail {

// The functions the canvas text code calls, by their own names.
struct TTextLibraries {
  decltype(&::TTF_Init) TTF_Init = nullptr;
  decltype(&::TTF_WasInit) TTF_WasInit = nullptr;
  decltype(&::TTF_Quit) TTF_Quit = nullptr;
  decltype(&::TTF_OpenFontIndexRW) TTF_OpenFontIndexRW = nullptr;
  decltype(&::TTF_CloseFont) TTF_CloseFont = nullptr;
  decltype(&::TTF_SetFontSize) TTF_SetFontSize = nullptr;
  decltype(&::TTF_SizeUTF8) TTF_SizeUTF8 = nullptr;
  decltype(&::TTF_FontHeight) TTF_FontHeight = nullptr;
  decltype(&::TTF_FontAscent) TTF_FontAscent = nullptr;
  decltype(&::TTF_GlyphIsProvided32) TTF_GlyphIsProvided32 = nullptr;
  decltype(&::TTF_GlyphMetrics32) TTF_GlyphMetrics32 = nullptr;
  decltype(&::TTF_RenderUTF8_Blended) TTF_RenderUTF8_Blended = nullptr;
};

// The library, loaded on the first call and kept for the life of the process; nullptr when it
// cannot be loaded or lacks a function (said once on stderr; text is then left out).
const TTextLibraries* TextLibraries();

}  // namespace detail
