// Typeface lookup through fontconfig, the fallback for characters a typeface lacks, and the
// per-size font cache behind the canvas.
#include "detail/FontResolver.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "detail/TextLibraries.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace {

using detail::TTextLibraries;

// A font's line height is roughly 1.2 times its size: sizes beyond this bound are never needed.
constexpr int MaxLineHeight = 2000;
constexpr int DefaultLineHeight = 13;
// Letters that reach highest and lowest in the scripts of players' names.
constexpr const char* TallestGlyphs = "\xC3\x85\xC3\x89|()[]{}gjpqy";  // ÅÉ|()[]{}gjpqy

struct TFontFile {
  std::string Path;
  int Index = 0;
  bool operator<(const TFontFile& Other) const { return std::tie(Path, Index) < std::tie(Other.Path, Other.Index); }
};

const FcChar8* FcText(const std::string& Text) { return reinterpret_cast<const FcChar8*>(Text.c_str()); }

// A pattern for a regular, upright outline font of Family; Code, when not 0, must be in it.
FcPattern* NewPattern(const TTextLibraries& Lib, const std::string& Family, char32_t Code) {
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

// The file of the installed font that best matches Family and has Code (when not 0); an empty
// path when there is none.
TFontFile LookUp(const TTextLibraries& Lib, const std::string& Family, char32_t Code) {
  TFontFile Result;
  FcPattern* Pattern = NewPattern(Lib, Family, Code);
  FcResult Outcome = FcResultNoMatch;
  FcPattern* Match = Lib.FcFontMatch(nullptr, Pattern, &Outcome);
  Lib.FcPatternDestroy(Pattern);
  if (Match == nullptr) return Result;
  FcCharSet* Chars = nullptr;
  FcBool Scalable = FcFalse;
  FcChar8* File = nullptr;
  const bool Usable =
      (Code == 0 || (Lib.FcPatternGetCharSet(Match, FC_CHARSET, 0, &Chars) == FcResultMatch &&
                     Lib.FcCharSetHasChar(Chars, Code) == FcTrue &&
                     Lib.FcPatternGetBool(Match, FC_SCALABLE, 0, &Scalable) == FcResultMatch && Scalable == FcTrue)) &&
      Lib.FcPatternGetString(Match, FC_FILE, 0, &File) == FcResultMatch && File != nullptr;
  if (Usable) {
    Result.Path = reinterpret_cast<const char*>(File);
    int Index = 0;
    if (Lib.FcPatternGetInteger(Match, FC_INDEX, 0, &Index) == FcResultMatch) Result.Index = Index;
  }
  Lib.FcPatternDestroy(Match);
  return Result;
}

class TFontCache {
 public:
  explicit TFontCache(const TTextLibraries& ALib) : Lib(ALib) {
    if (Lib.TTF_WasInit() == 0) FOwnsTtf = Lib.TTF_Init() == 0;
    FFontconfig = Lib.FcInit() == FcTrue;
  }
  ~TFontCache() {
    FSets.clear();
    for (auto& Entry : FFonts)
      if (Entry.second != nullptr) Lib.TTF_CloseFont(Entry.second);
    for (auto& Entry : FMapped)
      if (Entry.second.Data != nullptr) munmap(Entry.second.Data, Entry.second.Size);
    if (FOwnsTtf) Lib.TTF_Quit();
    // Nothing else in the program uses fontconfig: its configuration goes with the fonts.
    if (FFontconfig) Lib.FcFini();
  }
  TFontCache(const TFontCache&) = delete;
  TFontCache& operator=(const TFontCache&) = delete;

  const TTextLibraries& Lib;

  TFontSet* Set(const std::string& Family, int Height) {
    if (Lib.TTF_WasInit() == 0) return nullptr;
    if (Height == 0) Height = DefaultLineHeight;
    Height = std::clamp(Height, -MaxLineHeight, MaxLineHeight);
    const auto Key = std::make_pair(Family, Height);
    if (auto Found = FSets.find(Key); Found != FSets.end()) return Found->second.get();
    TTF_Font* Primary = Open(FileOf(Family), Height);
    // Failures are remembered too: one attempt per family and size, not one per frame.
    auto& Slot = FSets[Key];
    if (Primary != nullptr) Slot = std::make_unique<TFontSet>(Family, Primary, Height);
    return Slot.get();
  }

  // The best installed font that has Code, at Height; nullptr when none has it.
  TTF_Font* Fallback(const std::string& Family, char32_t Code, int Height) {
    const auto Key = std::make_pair(Family, Code);
    auto Found = FFallbacks.find(Key);
    if (Found == FFallbacks.end())
      Found = FFallbacks.emplace(Key, FFontconfig ? LookUp(Lib, Family, Code) : TFontFile{}).first;
    return Open(Found->second, Height);
  }

 private:
  const TFontFile& FileOf(const std::string& Family) {
    auto Found = FFiles.find(Family);
    if (Found == FFiles.end()) {
      Found = FFiles.emplace(Family, FFontconfig ? LookUp(Lib, Family, 0) : TFontFile{}).first;
      if (Found->second.Path.empty())
        std::fprintf(stderr, "Brikkon: no font found for \"%s\"; text is left out\n", Family.c_str());
    }
    return Found->second;
  }

  // The font of File at a canvas height, opened once; nullptr when it cannot be.
  TTF_Font* Open(const TFontFile& File, int Height) {
    if (File.Path.empty()) return nullptr;
    const auto Key = std::make_pair(File, Height);
    if (auto Found = FFonts.find(Key); Found != FFonts.end()) return Found->second;
    TTF_Font* Result = nullptr;
    const int Size = Height < 0 ? -Height : SizeForLineHeight(File, Height);
    if (Size > 0) Result = OpenAt(File, Size);
    FFonts.emplace(Key, Result);
    return Result;
  }

  // The font of File at Size. The file is mapped into memory once and read from there: read
  // through a file handle, every glyph and table the font engine looks up is a seek and a read,
  // and with a large font of many scripts those system calls were most of a frame's text.
  TTF_Font* OpenAt(const TFontFile& File, int Size) {
    auto Found = FMapped.find(File.Path);
    if (Found == FMapped.end()) Found = FMapped.emplace(File.Path, Map(File.Path)).first;
    const TMapping& Mapping = Found->second;
    if (Mapping.Data == nullptr) return nullptr;
    SDL_RWops* Stream = SDL_RWFromConstMem(Mapping.Data, static_cast<int>(Mapping.Size));
    if (Stream == nullptr) return nullptr;
    return Lib.TTF_OpenFontIndexRW(Stream, 1, Size, File.Index);
  }

  struct TMapping {
    void* Data = nullptr;
    std::size_t Size = 0;
  };

  static TMapping Map(const std::string& Path) {
    TMapping Result;
    const int Descriptor = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (Descriptor < 0) return Result;
    struct stat Status {};
    if (fstat(Descriptor, &Status) == 0 && Status.st_size > 0 && Status.st_size <= INT32_MAX) {
      void* Data = mmap(nullptr, static_cast<std::size_t>(Status.st_size), PROT_READ, MAP_PRIVATE, Descriptor, 0);
      if (Data != MAP_FAILED) Result = TMapping{Data, static_cast<std::size_t>(Status.st_size)};
    }
    close(Descriptor);
    return Result;
  }

  // The largest size whose line is not taller than Height (1 when even size 1 is). A line is as
  // tall as the font says (TTF_FontHeight) or as its tallest glyphs reach, whichever is more: at
  // some sizes the rounding of the outlines lets a bar or a descender poke one pixel further.
  int SizeForLineHeight(const TFontFile& File, int Height) {
    TTF_Font* Probe = OpenAt(File, Height);
    if (Probe == nullptr) return 0;
    const auto LineAt = [this, Probe](int Size) {
      Lib.TTF_SetFontSize(Probe, Size);
      int Ink = 0;
      if (Lib.TTF_SizeUTF8(Probe, TallestGlyphs, nullptr, &Ink) != 0) Ink = 0;
      return std::max(Lib.TTF_FontHeight(Probe), Ink);
    };
    // Lines grow with the size, and a line is never shorter than half the size.
    int Low = 1;
    int High = 2 * Height;
    while (Low < High) {
      const int Middle = Low + (High - Low + 1) / 2;
      if (LineAt(Middle) <= Height)
        Low = Middle;
      else
        High = Middle - 1;
    }
    // Rounding inside the font can make heights step unevenly: settle on the largest size that fits.
    while (Low < 2 * Height && LineAt(Low + 1) <= Height) ++Low;
    Lib.TTF_CloseFont(Probe);
    return Low;
  }

  bool FOwnsTtf = false;
  bool FFontconfig = false;
  std::map<std::string, TFontFile> FFiles;
  std::map<std::pair<std::string, char32_t>, TFontFile> FFallbacks;
  std::map<std::string, TMapping> FMapped;
  std::map<std::pair<TFontFile, int>, TTF_Font*> FFonts;
  std::map<std::pair<std::string, int>, std::unique_ptr<TFontSet>> FSets;
};

// The cache, made on the first text drawn; nullptr when the text libraries cannot be loaded.
TFontCache* Cache() {
  static const std::unique_ptr<TFontCache> Instance = [] {
    const TTextLibraries* Lib = detail::TextLibraries();
    return Lib != nullptr ? std::make_unique<TFontCache>(*Lib) : nullptr;
  }();
  return Instance.get();
}

}  // namespace

TFontSet::TFontSet(std::string Family, TTF_Font* Primary, int Height)
    : FFamily(std::move(Family)), FPrimary{Primary, 0}, FHeight(Height) {
  const TTextLibraries& Lib = Cache()->Lib;
  FLine = Height > 0 ? Height : Lib.TTF_FontHeight(Primary);
  FAscent = Lib.TTF_FontAscent(Primary);
}

const TSetFont& TFontSet::FontFor(char32_t Code) {
  if (auto Found = FByCode.find(Code); Found != FByCode.end()) return Found->second;
  TFontCache& Fonts = *Cache();
  const TTextLibraries& Lib = Fonts.Lib;
  TSetFont Result = FPrimary;
  if (Lib.TTF_GlyphIsProvided32(FPrimary.Font, static_cast<Uint32>(Code)) == 0) {
    if (TTF_Font* Other = Fonts.Fallback(FFamily, Code, FHeight); Other != nullptr) {
      const int Room = std::max(0, FLine - Lib.TTF_FontHeight(Other));
      Result = TSetFont{Other, std::clamp(FAscent - Lib.TTF_FontAscent(Other), 0, Room)};
    }
  }
  return FByCode.emplace(Code, Result).first->second;
}

TFontSet* CanvasFonts(const std::string& Family, int Height) {
  TFontCache* Fonts = Cache();
  return Fonts != nullptr ? Fonts->Set(Family, Height) : nullptr;
}
