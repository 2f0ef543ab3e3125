// Fonts on Windows: DirectWrite names the installed font file of a typeface and, through the
// system's font fallback, the best installed font for a character the typeface lacks; font
// files are mapped into memory. SDL2_ttf still draws every glyph, from the file named.
//
// The interface font ships with the program: DejaVuSans.ttf beside the executable draws the
// game's typeface, "MS Sans Serif", as DejaVu Sans draws it on Linux. Windows' outline stand-ins
// for that bitmap font (Microsoft Sans Serif, Tahoma, Segoe UI) are narrower and of other
// heights, so names and scores would sit otherwise in the table than everywhere else the game
// runs; and under Wine, DirectWrite lists none of Wine's own fonts. DejaVu Sans also covers
// Latin, Greek, Cyrillic and Hebrew itself. Without the file (the program copied on its own) the
// system's substitute draws the text.
#include "FontFilesWindows.h"

#include <windows.h>
#include <dwrite_2.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Utf8.h"
#include "detail/FontFiles.h"

namespace detail {
namespace {

// Holds one reference to a COM object.
template <typename T>
class TComPtr {
 public:
  TComPtr() = default;
  ~TComPtr() { Reset(); }
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  TComPtr(TComPtr&& Other) noexcept : FObject(std::exchange(Other.FObject, nullptr)) {}
  TComPtr& operator=(TComPtr&& Other) noexcept {
    if (this != &Other) {
      Reset();
      FObject = std::exchange(Other.FObject, nullptr);
    }
    return *this;
  }
  T* operator->() const { return FObject; }
  T* Get() const { return FObject; }
  explicit operator bool() const { return FObject != nullptr; }
  // For a call that hands back a new reference.
  T** Out() {
    Reset();
    return &FObject;
  }
  template <typename TOther>
  TComPtr<TOther> As() const {
    TComPtr<TOther> Result;
    if (FObject != nullptr) FObject->QueryInterface(__uuidof(TOther), reinterpret_cast<void**>(Result.Out()));
    return Result;
  }

 private:
  void Reset() {
    if (FObject != nullptr) std::exchange(FObject, nullptr)->Release();
  }
  T* FObject = nullptr;
};

std::wstring Wide(const std::string& Text) {
  const std::u16string Units = Utf8::ToUtf16(Text, Utf8::TBadBytes::Replace);
  return {Units.begin(), Units.end()};
}

std::string Narrow(const std::wstring& Text) {
  return Utf8::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(Text.data()), Text.size()));
}

// The typeface Windows itself draws in place of Family, as the system's substitution table names
// it; empty when it names none.
std::wstring SubstituteOf(const std::wstring& Family) {
  constexpr const wchar_t* Key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes";
  wchar_t Value[LF_FACESIZE * 2] = {};
  DWORD Size = sizeof(Value);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, Key, Family.c_str(), RRF_RT_REG_SZ, nullptr, Value, &Size) != ERROR_SUCCESS)
    return {};
  std::wstring Name = Value;
  // An entry may name a character set after a comma.
  if (const auto Comma = Name.find(L','); Comma != std::wstring::npos) Name.erase(Comma);
  return Name;
}

// Typefaces every Windows has one of, closest to the game's first: the outline version of the
// game's bitmap typeface, then the later interface fonts.
constexpr const wchar_t* SansFamilies[] = {L"Microsoft Sans Serif", L"Tahoma", L"Segoe UI", L"Arial"};

// One character, as the system's fallback reads text.
class TOneCharacter final : public IDWriteTextAnalysisSource {
 public:
  explicit TOneCharacter(char32_t Code) {
    if (Code >= 0x10000) {
      FText[0] = static_cast<wchar_t>(0xD800 + ((Code - 0x10000) >> 10));
      FText[1] = static_cast<wchar_t>(0xDC00 + ((Code - 0x10000) & 0x3FF));
      FLength = 2;
    } else {
      FText[0] = static_cast<wchar_t>(Code);
    }
    // The player's locale picks among fonts that draw a shared Han character differently.
    if (GetUserDefaultLocaleName(FLocale, LOCALE_NAME_MAX_LENGTH) == 0) FLocale[0] = L'\0';
  }
  virtual ~TOneCharacter() = default;
  TOneCharacter(const TOneCharacter&) = delete;
  TOneCharacter& operator=(const TOneCharacter&) = delete;
  UINT32 Length() const { return FLength; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override {
    if (Id == __uuidof(IUnknown) || Id == __uuidof(IDWriteTextAnalysisSource)) {
      *Object = static_cast<IDWriteTextAnalysisSource*>(this);
      AddRef();
      return S_OK;
    }
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  // It lives on the caller's stack, for one call: references are counted but never free it.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
  ULONG STDMETHODCALLTYPE Release() override { return --FReferences; }

  HRESULT STDMETHODCALLTYPE GetTextAtPosition(UINT32 Position, const WCHAR** Text, UINT32* Length) override {
    *Text = Position < FLength ? FText + Position : nullptr;
    *Length = Position < FLength ? FLength - Position : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTextBeforePosition(UINT32 Position, const WCHAR** Text, UINT32* Length) override {
    *Text = Position > 0 && Position <= FLength ? FText : nullptr;
    *Length = Position <= FLength ? Position : 0;
    return S_OK;
  }
  DWRITE_READING_DIRECTION STDMETHODCALLTYPE GetParagraphReadingDirection() override {
    return DWRITE_READING_DIRECTION_LEFT_TO_RIGHT;
  }
  HRESULT STDMETHODCALLTYPE GetLocaleName(UINT32 Position, UINT32* Length, const WCHAR** Locale) override {
    *Length = Position < FLength ? FLength - Position : 0;
    *Locale = FLocale;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetNumberSubstitution(UINT32 Position, UINT32* Length,
                                                  IDWriteNumberSubstitution** Substitution) override {
    *Length = Position < FLength ? FLength - Position : 0;
    *Substitution = nullptr;
    return S_OK;
  }

 private:
  wchar_t FText[2] = {};
  UINT32 FLength = 1;
  wchar_t FLocale[LOCALE_NAME_MAX_LENGTH] = {};
  ULONG FReferences = 1;
};

// One of a face's tables, read in place while the object lives.
class TFontTable {
 public:
  TFontTable(IDWriteFontFace* AFace, UINT32 Tag) : Face(AFace) {
    BOOL Exists = FALSE;
    if (FAILED(Face->TryGetFontTable(Tag, &FData, &FSize, &FContext, &Exists)) || !Exists) {
      FData = nullptr;
      FSize = 0;
    }
  }
  ~TFontTable() {
    if (FData != nullptr) Face->ReleaseFontTable(FContext);
  }
  TFontTable(const TFontTable&) = delete;
  TFontTable& operator=(const TFontTable&) = delete;
  UINT32 Size() const { return FData != nullptr ? FSize : 0; }
  // The big-endian number of Bytes bytes at Offset, which must lie within the table.
  UINT32 Number(UINT32 Offset, UINT32 Bytes) const {
    UINT32 Value = 0;
    for (UINT32 At = 0; At < Bytes; ++At) Value = (Value << 8) | static_cast<const std::uint8_t*>(FData)[Offset + At];
    return Value;
  }

 private:
  IDWriteFontFace* Face;
  const void* FData = nullptr;
  UINT32 FSize = 0;
  void* FContext = nullptr;
};

// Whether Face's glyphs are outlines. A TrueType file may hold bitmaps of a few sizes beside a
// glyph table whose only outline is the missing-glyph box (Wine makes its "MS Sans Serif" so):
// the text library would draw such a face at one of those sizes only.
bool HasOutlines(IDWriteFontFace* Face) {
  const DWRITE_FONT_FACE_TYPE Type = Face->GetType();
  if (Type == DWRITE_FONT_FACE_TYPE_CFF) return true;
  if (Type != DWRITE_FONT_FACE_TYPE_TRUETYPE && Type != DWRITE_FONT_FACE_TYPE_TRUETYPE_COLLECTION) return false;
  const TFontTable Head(Face, DWRITE_MAKE_OPENTYPE_TAG('h', 'e', 'a', 'd'));
  const TFontTable Locations(Face, DWRITE_MAKE_OPENTYPE_TAG('l', 'o', 'c', 'a'));
  constexpr UINT32 LocationFormatAt = 50;
  if (Head.Size() < LocationFormatAt + 2) return false;
  const UINT32 Bytes = Head.Number(LocationFormatAt, 2) == 0 ? 2 : 4;
  // A glyph has an outline when its data is not empty: when the next glyph starts further on.
  int Outlined = 0;
  for (UINT32 At = Bytes; At + Bytes <= Locations.Size(); At += Bytes)
    if (Locations.Number(At, Bytes) > Locations.Number(At - Bytes, Bytes) && ++Outlined > 1) return true;
  return false;
}

// The local file of Font, when FreeType can draw it: an outline font in a file on disk.
TFontFile FileOf(IDWriteFont* Font) {
  TFontFile Result;
  TComPtr<IDWriteFontFace> Face;
  if (FAILED(Font->CreateFontFace(Face.Out()))) return Result;
  if (!HasOutlines(Face.Get())) return Result;
  UINT32 Count = 1;
  TComPtr<IDWriteFontFile> File;
  if (FAILED(Face->GetFiles(&Count, File.Out())) || !File) return Result;
  TComPtr<IDWriteFontFileLoader> Loader;
  const void* Key = nullptr;
  UINT32 KeySize = 0;
  if (FAILED(File->GetLoader(Loader.Out())) || FAILED(File->GetReferenceKey(&Key, &KeySize))) return Result;
  // Fonts in memory or from elsewhere have no path SDL2_ttf could open.
  const auto Local = Loader.As<IDWriteLocalFontFileLoader>();
  UINT32 Length = 0;
  if (!Local || FAILED(Local->GetFilePathLengthFromKey(Key, KeySize, &Length))) return Result;
  std::wstring Path(Length + 1, L'\0');
  if (FAILED(Local->GetFilePathFromKey(Key, KeySize, Path.data(), Length + 1))) return Result;
  Path.resize(Length);
  Result.Path = Narrow(Path);
  Result.Index = static_cast<int>(Face->GetIndex());
  return Result;
}

class TDirectWriteFinder final : public TFontFinder {
 public:
  TDirectWriteFinder(TComPtr<IDWriteFactory> AFactory, TComPtr<IDWriteFontCollection> AFonts, std::wstring AShipped)
      : FFactory(std::move(AFactory)), FFonts(std::move(AFonts)), FShipped(std::move(AShipped)) {
    // Windows 7 and 8 have no system fallback: there each character the typeface lacks is a box.
    if (const auto Newer = FFactory.As<IDWriteFactory2>(); Newer) Newer->GetSystemFontFallback(FFallback.Out());
  }

  TFontFile Find(const std::string& Family, char32_t Code) override {
    if (Code == 0 && Family == ShippedFontFamily && !FShipped.empty()) return {Narrow(FShipped), 0};
    const TMatch& Match = MatchOf(Family);
    if (Code == 0) return Match.File;
    return Fallback(Match.Name.empty() ? Wide(Family) : Match.Name, Code);
  }

 private:
  // An installed family that draws a requested one, and its regular font's file.
  struct TMatch {
    std::wstring Name;  // empty when none
    TFontFile File;
  };

  // The family itself when it is installed as an outline font, else the one Windows substitutes
  // for it, else the first common interface typeface installed.
  const TMatch& MatchOf(const std::string& Family) {
    auto Found = FMatches.find(Family);
    if (Found != FMatches.end()) return Found->second;
    TMatch Match;
    const std::wstring Asked = Wide(Family);
    const auto Try = [this, &Match](const std::wstring& Name) {
      if (Name.empty() || !Match.Name.empty()) return;
      if (TComPtr<IDWriteFont> Font = RegularOf(Name); Font) {
        TFontFile File = FileOf(Font.Get());
        if (!File.Path.empty()) Match = TMatch{Name, std::move(File)};
      }
    };
    Try(Asked);
    Try(SubstituteOf(Asked));
    for (const wchar_t* Name : SansFamilies) Try(Name);
    return FMatches.emplace(Family, std::move(Match)).first->second;
  }

  TComPtr<IDWriteFont> RegularOf(const std::wstring& Family) {
    TComPtr<IDWriteFont> Result;
    UINT32 Index = 0;
    BOOL Exists = FALSE;
    TComPtr<IDWriteFontFamily> Fonts;
    if (SUCCEEDED(FFonts->FindFamilyName(Family.c_str(), &Index, &Exists)) && Exists &&
        SUCCEEDED(FFonts->GetFontFamily(Index, Fonts.Out())))
      Fonts->GetFirstMatchingFont(DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STRETCH_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                                  Result.Out());
    return Result;
  }

  // The font the system's fallback picks for Code after Family: Family's own when it has it.
  TFontFile Fallback(const std::wstring& Family, char32_t Code) {
    TComPtr<IDWriteFont> Font;
    if (FFallback) {
      TOneCharacter Text(Code);
      UINT32 Mapped = 0;
      FLOAT Scale = 1.0F;
      if (FAILED(FFallback->MapCharacters(&Text, 0, Text.Length(), FFonts.Get(), Family.c_str(),
                                          DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                                          DWRITE_FONT_STRETCH_NORMAL, &Mapped, Font.Out(), &Scale)))
        return {};
    } else {
      Font = RegularOf(Family);
    }
    BOOL Has = FALSE;
    if (!Font || FAILED(Font->HasCharacter(static_cast<UINT32>(Code), &Has)) || !Has) return {};
    return FileOf(Font.Get());
  }

  TComPtr<IDWriteFactory> FFactory;
  TComPtr<IDWriteFontCollection> FFonts;
  TComPtr<IDWriteFontFallback> FFallback;
  std::wstring FShipped;  // the shipped font's path; empty when it is not there
  std::map<std::string, TMatch> FMatches;
};

// The folder of the running program.
std::wstring ProgramFolder() {
  std::wstring Path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length = GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
    if (Length == 0) return {};
    if (Length < Path.size()) {
      Path.resize(Length);
      break;
    }
    Path.resize(Path.size() * 2);
  }
  const auto Slash = Path.find_last_of(L"\\/");
  return Slash == std::wstring::npos ? std::wstring() : Path.substr(0, Slash);
}

}  // namespace

std::unique_ptr<TFontFinder> OpenFontFinder(const std::wstring& Folder) {
  TComPtr<IDWriteFactory> Factory;
  TComPtr<IDWriteFontCollection> Fonts;
  HRESULT Result = DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                       reinterpret_cast<IUnknown**>(Factory.Out()));
  if (SUCCEEDED(Result)) Result = Factory->GetSystemFontCollection(Fonts.Out(), FALSE);
  if (FAILED(Result) || !Fonts) {
    static bool Said = false;
    if (!std::exchange(Said, true))
      std::fprintf(stderr,
                   "Brikkon: the system's fonts cannot be listed (DirectWrite error 0x%08lx); text is left out\n",
                   static_cast<unsigned long>(Result));
    return nullptr;
  }
  std::wstring Shipped = Folder.empty() ? std::wstring() : Folder + L"\\" + ShippedFontFile;
  const DWORD Attributes = Shipped.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(Shipped.c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES || (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) Shipped.clear();
  return std::make_unique<TDirectWriteFinder>(std::move(Factory), std::move(Fonts), std::move(Shipped));
}

std::unique_ptr<TFontFinder> TFontFinder::Open() { return OpenFontFinder(ProgramFolder()); }

// Read through a file handle, every glyph and table the font engine looks up is a seek and a
// read; with a large font of many scripts those calls were most of a frame's text.
TFontBytes::TFontBytes(const std::string& Path) {
  const HANDLE File = CreateFileW(Wide(Path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER Size{};
  if (GetFileSizeEx(File, &Size) && Size.QuadPart > 0 && Size.QuadPart <= INT32_MAX) {
    // The view keeps the mapping, and the mapping the file, for as long as the view is there.
    if (const HANDLE Mapping = CreateFileMappingW(File, nullptr, PAGE_READONLY, 0, 0, nullptr); Mapping != nullptr) {
      FData = MapViewOfFile(Mapping, FILE_MAP_READ, 0, 0, 0);
      if (FData != nullptr) FSize = static_cast<std::size_t>(Size.QuadPart);
      CloseHandle(Mapping);
    }
  }
  CloseHandle(File);
}

TFontBytes::~TFontBytes() {
  if (FData != nullptr) UnmapViewOfFile(FData);
}

}  // namespace detail
