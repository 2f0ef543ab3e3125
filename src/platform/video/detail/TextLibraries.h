// The text libraries (SDL2_ttf and fontconfig), loaded when text is first drawn rather than
// with the program: most frames hold no text, and loading them at start-up, with the font
// engine, the shaper and GLib they bring along, made the first frame later. Platform-internal.
#pragma once

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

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

  decltype(&::FcInit) FcInit = nullptr;
  decltype(&::FcFini) FcFini = nullptr;
  decltype(&::FcPatternCreate) FcPatternCreate = nullptr;
  decltype(&::FcPatternDestroy) FcPatternDestroy = nullptr;
  decltype(&::FcPatternAddString) FcPatternAddString = nullptr;
  decltype(&::FcPatternAddInteger) FcPatternAddInteger = nullptr;
  decltype(&::FcPatternAddBool) FcPatternAddBool = nullptr;
  decltype(&::FcPatternAddCharSet) FcPatternAddCharSet = nullptr;
  decltype(&::FcPatternGetString) FcPatternGetString = nullptr;
  decltype(&::FcPatternGetInteger) FcPatternGetInteger = nullptr;
  decltype(&::FcPatternGetBool) FcPatternGetBool = nullptr;
  decltype(&::FcPatternGetCharSet) FcPatternGetCharSet = nullptr;
  decltype(&::FcCharSetCreate) FcCharSetCreate = nullptr;
  decltype(&::FcCharSetAddChar) FcCharSetAddChar = nullptr;
  decltype(&::FcCharSetDestroy) FcCharSetDestroy = nullptr;
  decltype(&::FcCharSetHasChar) FcCharSetHasChar = nullptr;
  decltype(&::FcConfigSubstitute) FcConfigSubstitute = nullptr;
  decltype(&::FcDefaultSubstitute) FcDefaultSubstitute = nullptr;
  decltype(&::FcFontMatch) FcFontMatch = nullptr;
  decltype(&::FcFontSort) FcFontSort = nullptr;
  decltype(&::FcFontSetDestroy) FcFontSetDestroy = nullptr;
};

// The libraries, loaded on the first call and kept for the life of the process; nullptr when
// either cannot be loaded or lacks a function (said once on stderr; text is then left out).
const TTextLibraries* TextLibraries();

}  // namespace detail
