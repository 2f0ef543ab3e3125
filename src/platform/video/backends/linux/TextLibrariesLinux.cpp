// Loading the text library by its fixed soname on first use.
#include "detail/TextLibraries.h"

#include <dlfcn.h>

#include <cstdio>

#include "TextLibraryLoading.h"

namespace detail {
namespace {

// The soname the header this was built with belongs to: a library of another major version may
// differ in these functions' signatures, so it is not looked for.
constexpr const char* TtfSoname = "libSDL2_ttf-2.0.so.0";

#define BRIKKON_BIND(Library, Name) BindFunction(Library, #Name, Result.Name)

bool Load(TTextLibraries& Result) {
  void* Ttf = OpenTextLibrary(TtfSoname);
  if (Ttf == nullptr) return false;
  const bool Complete = BRIKKON_BIND(Ttf, TTF_Init) && BRIKKON_BIND(Ttf, TTF_WasInit) && BRIKKON_BIND(Ttf, TTF_Quit) &&
                        BRIKKON_BIND(Ttf, TTF_OpenFontIndexRW) && BRIKKON_BIND(Ttf, TTF_CloseFont) &&
                        BRIKKON_BIND(Ttf, TTF_SetFontSize) && BRIKKON_BIND(Ttf, TTF_SizeUTF8) &&
                        BRIKKON_BIND(Ttf, TTF_FontHeight) && BRIKKON_BIND(Ttf, TTF_FontAscent) &&
                        BRIKKON_BIND(Ttf, TTF_GlyphIsProvided32) && BRIKKON_BIND(Ttf, TTF_GlyphMetrics32) &&
                        BRIKKON_BIND(Ttf, TTF_RenderUTF8_Blended);
  if (!Complete) std::fprintf(stderr, "Brikkon: the text library lacks a function (%s); text is left out\n", dlerror());
  // The library stays loaded even when incomplete: unloading code that may have run is not safe.
  return Complete;
}

#undef BRIKKON_BIND

}  // namespace

const TTextLibraries* TextLibraries() {
  static TTextLibraries Libraries;
  static const bool Loaded = Load(Libraries);
  return Loaded ? &Libraries : nullptr;
}

}  // namespace detail
