// Typeface lookup through fontconfig and the per-size font cache behind the canvas.
#include "detail/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace {

// A font's line height is roughly 1.2 times its size: sizes beyond this bound are never needed.
constexpr int MaxLineHeight = 2000;
constexpr int DefaultLineHeight = 13;
// Letters that reach highest and lowest in the scripts of players' names.
constexpr const char* TallestGlyphs = "\xC3\x85\xC3\x89|()[]{}gjpqy";  // ÅÉ|()[]{}gjpqy

struct TFontFile {
  std::string Path;
  int Index = 0;
};

TFontFile LookUp(const std::string& Family) {
  TFontFile Result;
  FcPattern* Pattern = FcPatternCreate();
  FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
  FcPatternAddInteger(Pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(Pattern, FC_SLANT, FC_SLANT_ROMAN);
  // Only outline fonts: SDL2_ttf cannot scale the bitmap fonts an old X installation may offer.
  FcPatternAddBool(Pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, Pattern, FcMatchPattern);
  FcDefaultSubstitute(Pattern);
  FcResult Outcome = FcResultNoMatch;
  FcPattern* Match = FcFontMatch(nullptr, Pattern, &Outcome);
  if (Match != nullptr) {
    FcChar8* File = nullptr;
    if (FcPatternGetString(Match, FC_FILE, 0, &File) == FcResultMatch && File != nullptr) {
      Result.Path = reinterpret_cast<const char*>(File);
      int Index = 0;
      if (FcPatternGetInteger(Match, FC_INDEX, 0, &Index) == FcResultMatch) Result.Index = Index;
    }
    FcPatternDestroy(Match);
  }
  FcPatternDestroy(Pattern);
  return Result;
}

class TFontCache {
 public:
  TFontCache() {
    if (TTF_WasInit() == 0) FOwnsTtf = TTF_Init() == 0;
  }
  ~TFontCache() {
    for (auto& Entry : FFonts)
      if (Entry.second != nullptr) TTF_CloseFont(Entry.second);
    if (FOwnsTtf) TTF_Quit();
    // Nothing else in the program uses fontconfig: its configuration goes with the fonts.
    if (FFontconfig) FcFini();
  }
  TFontCache(const TFontCache&) = delete;
  TFontCache& operator=(const TFontCache&) = delete;

  TTF_Font* Font(const std::string& Family, int Height) {
    if (TTF_WasInit() == 0) return nullptr;
    if (Height == 0) Height = DefaultLineHeight;
    Height = std::clamp(Height, -MaxLineHeight, MaxLineHeight);
    const auto Key = std::make_pair(Family, Height);
    if (auto Found = FFonts.find(Key); Found != FFonts.end()) return Found->second;
    TTF_Font* Result = nullptr;
    const TFontFile& File = FileOf(Family);
    if (!File.Path.empty()) {
      const int Size = Height < 0 ? -Height : SizeForLineHeight(File, Height);
      if (Size > 0) Result = TTF_OpenFontIndex(File.Path.c_str(), Size, File.Index);
    }
    // Failures are remembered too: one attempt per family and size, not one per frame.
    FFonts.emplace(Key, Result);
    return Result;
  }

 private:
  const TFontFile& FileOf(const std::string& Family) {
    auto Found = FFiles.find(Family);
    if (Found == FFiles.end()) {
      if (!FFontconfig) FFontconfig = FcInit() == FcTrue;
      Found = FFiles.emplace(Family, FFontconfig ? LookUp(Family) : TFontFile{}).first;
      if (Found->second.Path.empty())
        std::fprintf(stderr, "Brikkon: no font found for \"%s\"; text is left out\n", Family.c_str());
    }
    return Found->second;
  }

  // The largest size whose line is not taller than Height (1 when even size 1 is). A line is as
  // tall as the font says (TTF_FontHeight) or as its tallest glyphs reach, whichever is more: at
  // some sizes the rounding of the outlines lets a bar or a descender poke one pixel further.
  static int SizeForLineHeight(const TFontFile& File, int Height) {
    TTF_Font* Probe = TTF_OpenFontIndex(File.Path.c_str(), Height, File.Index);
    if (Probe == nullptr) return 0;
    const auto LineAt = [Probe](int Size) {
      TTF_SetFontSize(Probe, Size);
      int Ink = 0;
      if (TTF_SizeUTF8(Probe, TallestGlyphs, nullptr, &Ink) != 0) Ink = 0;
      return std::max(TTF_FontHeight(Probe), Ink);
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
    TTF_CloseFont(Probe);
    return Low;
  }

  bool FOwnsTtf = false;
  bool FFontconfig = false;
  std::map<std::string, TFontFile> FFiles;
  std::map<std::pair<std::string, int>, TTF_Font*> FFonts;
};

}  // namespace

TTF_Font* CanvasFont(const std::string& Family, int Height) {
  static TFontCache Cache;
  return Cache.Font(Family, Height);
}

std::string SanitizeUtf8(const std::string& Text) {
  static constexpr char Replacement[] = "\xEF\xBF\xBD";
  std::string Result;
  Result.reserve(Text.size());
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.data());
  const std::size_t Size = Text.size();
  std::size_t I = 0;
  while (I < Size) {
    const unsigned char Lead = Bytes[I];
    if (Lead < 0x80) {
      Result.push_back(static_cast<char>(Lead));
      ++I;
      continue;
    }
    std::size_t Length = 0;
    char32_t Code = 0;
    char32_t Least = 0;
    if (Lead >= 0xC2 && Lead <= 0xDF) {
      Length = 2, Code = Lead & 0x1Fu, Least = 0x80;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
      Length = 3, Code = Lead & 0x0Fu, Least = 0x800;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
      Length = 4, Code = Lead & 0x07u, Least = 0x10000;
    }
    bool Valid = Length != 0 && I + Length <= Size;
    for (std::size_t K = 1; Valid && K < Length; ++K) {
      const unsigned char Next = Bytes[I + K];
      if ((Next & 0xC0u) != 0x80u)
        Valid = false;
      else
        Code = (Code << 6) | (Next & 0x3Fu);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
    if (Valid && (Code < Least || (Code >= 0xD800 && Code <= 0xDFFF) || Code > 0x10FFFF)) Valid = false;
    if (Valid) {
      Result.append(Text, I, Length);
      I += Length;
    } else {
      Result.append(Replacement);
      ++I;
    }
  }
  return Result;
}
