// The fonts behind the canvas: a typeface and, for characters it lacks, the best installed
// font that has them (as the system's font lookup names them), opened once per file and size.
#include "detail/FontResolver.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "detail/FontFiles.h"
#include "detail/TextLibraries.h"

namespace {

using detail::TFontBytes;
using detail::TFontFile;
using detail::TFontFinder;
using detail::TTextLibraries;

// A font's line height is roughly 1.2 times its size: sizes beyond this bound are never needed.
constexpr int MaxLineHeight = 2000;
constexpr int DefaultLineHeight = 13;
// Letters that reach highest and lowest in the scripts of players' names.
constexpr const char* TallestGlyphs = "\xC3\x85\xC3\x89|()[]{}gjpqy";  // ÅÉ|()[]{}gjpqy

class TFontCache {
 public:
  explicit TFontCache(const TTextLibraries& ALib) : Lib(ALib) {
    if (Lib.TTF_WasInit() == 0) FOwnsTtf = Lib.TTF_Init() == 0;
    FFinder = TFontFinder::Open();
  }
  ~TFontCache() {
    FSets.clear();
    for (auto& Entry : FFonts)
      if (Entry.second != nullptr) Lib.TTF_CloseFont(Entry.second);
    FBytes.clear();
    if (FOwnsTtf) Lib.TTF_Quit();
    FFinder.reset();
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
      Found = FFallbacks.emplace(Key, FFinder != nullptr ? FFinder->Find(Family, Code) : TFontFile{}).first;
    return Open(Found->second, Height);
  }

 private:
  const TFontFile& FileOf(const std::string& Family) {
    auto Found = FFiles.find(Family);
    if (Found == FFiles.end()) {
      Found = FFiles.emplace(Family, FFinder != nullptr ? FFinder->Find(Family, 0) : TFontFile{}).first;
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

  // The font of File at Size, read from the file's bytes, which are kept from the first opening.
  TTF_Font* OpenAt(const TFontFile& File, int Size) {
    auto Found = FBytes.find(File.Path);
    if (Found == FBytes.end()) Found = FBytes.emplace(File.Path, std::make_unique<TFontBytes>(File.Path)).first;
    const TFontBytes& Bytes = *Found->second;
    if (Bytes.Data() == nullptr) return nullptr;
    SDL_RWops* Stream = SDL_RWFromConstMem(Bytes.Data(), static_cast<int>(Bytes.Size()));
    if (Stream == nullptr) return nullptr;
    return Lib.TTF_OpenFontIndexRW(Stream, 1, Size, File.Index);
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
  std::unique_ptr<TFontFinder> FFinder;
  std::map<std::string, TFontFile> FFiles;
  std::map<std::pair<std::string, char32_t>, TFontFile> FFallbacks;
  std::map<std::string, std::unique_ptr<TFontBytes>> FBytes;
  std::map<std::pair<TFontFile, int>, TTF_Font*> FFonts;
  std::map<std::pair<std::string, int>, std::unique_ptr<TFontSet>> FSets;
};

// The cache, made on the first text drawn; nullptr when the text library cannot be loaded.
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
