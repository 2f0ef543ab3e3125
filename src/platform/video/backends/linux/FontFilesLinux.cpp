// Fonts on Linux: fontconfig, loaded on first use like the text library, and font files mapped
// into memory.
#include <dlfcn.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "TextLibraryLoading.h"
#include "detail/FontFiles.h"

namespace detail {
namespace {

// The soname the header this was built with belongs to.
constexpr const char* FontconfigSoname = "libfontconfig.so.1";

// The functions the lookup calls, by their own names.
struct TFontconfig {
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
};

#define BRIKKON_BIND(Name) BindFunction(Library, #Name, Result.Name)

bool Load(TFontconfig& Result) {
  void* Library = OpenTextLibrary(FontconfigSoname);
  if (Library == nullptr) return false;
  const bool Complete =
      BRIKKON_BIND(FcInit) && BRIKKON_BIND(FcFini) && BRIKKON_BIND(FcPatternCreate) && BRIKKON_BIND(FcPatternDestroy) &&
      BRIKKON_BIND(FcPatternAddString) && BRIKKON_BIND(FcPatternAddInteger) && BRIKKON_BIND(FcPatternAddBool) &&
      BRIKKON_BIND(FcPatternAddCharSet) && BRIKKON_BIND(FcPatternGetString) && BRIKKON_BIND(FcPatternGetInteger) &&
      BRIKKON_BIND(FcPatternGetBool) && BRIKKON_BIND(FcPatternGetCharSet) && BRIKKON_BIND(FcCharSetCreate) &&
      BRIKKON_BIND(FcCharSetAddChar) && BRIKKON_BIND(FcCharSetDestroy) && BRIKKON_BIND(FcCharSetHasChar) &&
      BRIKKON_BIND(FcConfigSubstitute) && BRIKKON_BIND(FcDefaultSubstitute) && BRIKKON_BIND(FcFontMatch);
  if (!Complete) std::fprintf(stderr, "Brikkon: fontconfig lacks a function (%s); text is left out\n", dlerror());
  // The library stays loaded even when incomplete: unloading code that may have run is not safe.
  return Complete;
}

#undef BRIKKON_BIND

const FcChar8* FcText(const std::string& Text) { return reinterpret_cast<const FcChar8*>(Text.c_str()); }

class TFontconfigFinder final : public TFontFinder {
 public:
  explicit TFontconfigFinder(const TFontconfig& ALib) : Lib(ALib) {}
  ~TFontconfigFinder() override {
    // Nothing else in the program uses fontconfig: its configuration goes with the fonts.
    Lib.FcFini();
  }
  TFontconfigFinder(const TFontconfigFinder&) = delete;
  TFontconfigFinder& operator=(const TFontconfigFinder&) = delete;

  TFontFile Find(const std::string& Family, char32_t Code) override {
    TFontFile Result;
    FcPattern* Pattern = NewPattern(Family, Code);
    FcResult Outcome = FcResultNoMatch;
    FcPattern* Match = Lib.FcFontMatch(nullptr, Pattern, &Outcome);
    Lib.FcPatternDestroy(Pattern);
    if (Match == nullptr) return Result;
    FcCharSet* Chars = nullptr;
    FcBool Scalable = FcFalse;
    FcChar8* File = nullptr;
    const bool Usable = (Code == 0 || (Lib.FcPatternGetCharSet(Match, FC_CHARSET, 0, &Chars) == FcResultMatch &&
                                       Lib.FcCharSetHasChar(Chars, Code) == FcTrue &&
                                       Lib.FcPatternGetBool(Match, FC_SCALABLE, 0, &Scalable) == FcResultMatch &&
                                       Scalable == FcTrue)) &&
                        Lib.FcPatternGetString(Match, FC_FILE, 0, &File) == FcResultMatch && File != nullptr;
    if (Usable) {
      Result.Path = reinterpret_cast<const char*>(File);
      int Index = 0;
      if (Lib.FcPatternGetInteger(Match, FC_INDEX, 0, &Index) == FcResultMatch) Result.Index = Index;
    }
    Lib.FcPatternDestroy(Match);
    return Result;
  }

 private:
  // A pattern for a regular, upright outline font of Family; Code, when not 0, must be in it.
  FcPattern* NewPattern(const std::string& Family, char32_t Code) {
    FcPattern* Pattern = Lib.FcPatternCreate();
    Lib.FcPatternAddString(Pattern, FC_FAMILY, FcText(Family));
    Lib.FcPatternAddInteger(Pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    Lib.FcPatternAddInteger(Pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Only outline fonts: SDL2_ttf cannot scale the bitmap fonts an old X installation may offer.
    Lib.FcPatternAddBool(Pattern, FC_SCALABLE, FcTrue);
    if (Code != 0) {
      // Fontconfig ranks the characters a font covers above its family: the best font that has
      // the character wins, and among those the one closest to the family.
      FcCharSet* Chars = Lib.FcCharSetCreate();
      Lib.FcCharSetAddChar(Chars, Code);
      Lib.FcPatternAddCharSet(Pattern, FC_CHARSET, Chars);
      Lib.FcCharSetDestroy(Chars);
    }
    Lib.FcConfigSubstitute(nullptr, Pattern, FcMatchPattern);
    Lib.FcDefaultSubstitute(Pattern);
    return Pattern;
  }

  const TFontconfig& Lib;
};

}  // namespace

std::unique_ptr<TFontFinder> TFontFinder::Open() {
  static TFontconfig Library;
  static const bool Loaded = Load(Library);
  if (!Loaded || Library.FcInit() != FcTrue) return nullptr;
  return std::make_unique<TFontconfigFinder>(Library);
}

// Read through a file handle, every glyph and table the font engine looks up is a seek and a
// read; with a large font of many scripts those system calls were most of a frame's text.
TFontBytes::TFontBytes(const std::string& Path) {
  const int Descriptor = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Descriptor < 0) return;
  struct stat Status {};
  if (fstat(Descriptor, &Status) == 0 && Status.st_size > 0 && Status.st_size <= INT32_MAX) {
    void* Mapped = mmap(nullptr, static_cast<std::size_t>(Status.st_size), PROT_READ, MAP_PRIVATE, Descriptor, 0);
    if (Mapped != MAP_FAILED) {
      FData = Mapped;
      FSize = static_cast<std::size_t>(Status.st_size);
    }
  }
  close(Descriptor);
}

TFontBytes::~TFontBytes() {
  if (FData != nullptr) munmap(FData, FSize);
}

}  // namespace detail
