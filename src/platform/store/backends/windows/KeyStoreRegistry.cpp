// The settings store on Windows: the key in the registry itself, under the current user. Sections
// are subkeys and every value is written as REG_SZ, so a table an earlier copy of the game left in
// the registry is simply read where it is.
//
// The registry keeps each value write atomic and the game's write sequences are short, so there
// is no file and no lock: a session keeps its writes and deletes in memory, answers its own
// reads from them first, and applies them together at Commit. Names and text pass through
// RegText's byte-preserving UTF-16 mapping, so any byte string the game wrote reads back the same.
#include "KeyStoreRegistry.h"

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RegStoreError.h"
#include "SysUtils.h"
#include "Utf8.h"
#include "detail/KeyStore.h"
#include "detail/RegText.h"

namespace {

constexpr std::string_view Hive = "HKEY_CURRENT_USER";

std::wstring Wide(std::string_view Text) {
  const std::string Bytes = RegText::Utf8ToUtf16Le(Text);
  std::wstring Units(Bytes.size() / 2, L'\0');
  for (std::size_t I = 0; I < Units.size(); ++I) {
    Units[I] = static_cast<wchar_t>(static_cast<unsigned char>(Bytes[2 * I]) |
                                    (static_cast<unsigned>(static_cast<unsigned char>(Bytes[2 * I + 1])) << 8));
  }
  return Units;
}

// The system's own wording of an error, without the line break it ends with.
std::string SystemReason(LONG Code) {
  wchar_t* Buffer = nullptr;
  const DWORD Length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(Code), 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
  std::string Reason;
  if (Length != 0 && Buffer != nullptr) {
    Reason = Utf8::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(Buffer), Length));
  }
  LocalFree(Buffer);
  while (!Reason.empty() && (Reason.back() == '\n' || Reason.back() == '\r' || Reason.back() == ' ')) {
    Reason.pop_back();
  }
  if (Reason.empty()) Reason = Format("system error %ld", static_cast<long>(Code));
  return Reason;
}

[[noreturn]] void Fail(const char* What, const std::string& Path, LONG Code) {
  throw EStoreError(Format("Cannot %s the settings key '%s': %s", What, Path.c_str(), SystemReason(Code).c_str()), Path,
                    static_cast<int>(Code));
}

class THandle {
 public:
  THandle() = default;
  explicit THandle(HKEY AKey) : Key(AKey) {}
  THandle(THandle&& Other) noexcept : Key(std::exchange(Other.Key, nullptr)) {}
  THandle& operator=(THandle&& Other) noexcept {
    if (this != &Other) {
      Reset();
      Key = std::exchange(Other.Key, nullptr);
    }
    return *this;
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { Reset(); }

  HKEY Get() const { return Key; }
  explicit operator bool() const { return Key != nullptr; }

 private:
  void Reset() {
    if (Key != nullptr) RegCloseKey(Key);
    Key = nullptr;
  }
  HKEY Key = nullptr;
};

struct TChange {
  std::string Section;
  std::string Ident;
  bool Delete = false;
  std::string Text;

  bool Names(const std::string& ASection, const std::string& AIdent) const {
    return RegText::SameName(Section, ASection) && RegText::SameName(Ident, AIdent);
  }
};

class TRegistryKey final : public Store::TKeyStore {
 public:
  explicit TRegistryKey(const std::string& Key)
      : KeyPath(Key), FullPath(Key.empty() ? std::string(Hive) : std::string(Hive) + "\\" + Key) {
    // Opened with full access, which creates it. A key the player may only read still reads; its
    // writes then fail at Commit with the system's reason.
    const LONG Result = CreateWritable();
    if (Result == ERROR_SUCCESS) return;
    if (Result != ERROR_ACCESS_DENIED) Fail("read", FullPath, Result);
    HKEY Opened = nullptr;
    const LONG ReadResult = RegOpenKeyExW(HKEY_CURRENT_USER, Wide(KeyPath).c_str(), 0, KEY_READ, &Opened);
    if (ReadResult == ERROR_SUCCESS) {
      Handle = THandle(Opened);
    } else if (ReadResult != ERROR_FILE_NOT_FOUND) {
      Fail("read", FullPath, ReadResult);
    }
  }

  Store::TFound Find(const std::string& Section, const std::string& Ident, std::string* Text) const override {
    if (const TChange* Change = PendingFor(Section, Ident)) {
      if (Change->Delete) return Store::TFound::Missing;
      if (Text != nullptr) *Text = Change->Text;
      return Store::TFound::String;
    }
    return Stored(Section, Ident, Text);
  }

  void Write(const std::string& Section, const std::string& Ident, const std::string& Text) override {
    Remember({Section, Ident, false, Text});
  }

  void Delete(const std::string& Section, const std::string& Ident) override { Remember({Section, Ident, true, {}}); }

  void Commit() override {
    // Only what differs from the registry is written: a session that changed nothing leaves the
    // key alone, also one the player may not write.
    std::vector<const TChange*> Needed;
    for (const TChange& Change : Pending) {
      std::string Current;
      DWORD Type = REG_NONE;
      const Store::TFound Found = Stored(Change.Section, Change.Ident, Change.Delete ? nullptr : &Current, &Type);
      const bool Done = Change.Delete ? Found == Store::TFound::Missing : Type == REG_SZ && Current == Change.Text;
      if (!Done) Needed.push_back(&Change);
    }
    if (!Needed.empty()) {
      if (!Writable) {
        const LONG Result = CreateWritable();
        if (Result != ERROR_SUCCESS) Fail("write", FullPath, Result);
      }
      for (const TChange* Change : Needed) Apply(*Change);
    }
    Pending.clear();
  }

 private:
  LONG CreateWritable() {
    HKEY Created = nullptr;
    const LONG Result = RegCreateKeyExW(HKEY_CURRENT_USER, Wide(KeyPath).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_READ | KEY_WRITE, nullptr, &Created, nullptr);
    if (Result == ERROR_SUCCESS) {
      Handle = THandle(Created);
      Writable = true;
    }
    return Result;
  }

  const TChange* PendingFor(const std::string& Section, const std::string& Ident) const {
    for (const TChange& Change : Pending)
      if (Change.Names(Section, Ident)) return &Change;
    return nullptr;
  }

  // The latest change of a value replaces an earlier one, so Commit applies each value once.
  void Remember(TChange Change) {
    std::erase_if(Pending, [&](const TChange& Old) { return Old.Names(Change.Section, Change.Ident); });
    Pending.push_back(std::move(Change));
  }

  // What the registry holds, with its type when it is there.
  Store::TFound Stored(const std::string& Section, const std::string& Ident, std::string* Text,
                       DWORD* StoredType = nullptr) const {
    if (!Handle) return Store::TFound::Missing;
    HKEY Key = Handle.Get();
    THandle Sub;
    if (!Section.empty()) {
      HKEY Opened = nullptr;
      const LONG Result = RegOpenKeyExW(Key, Wide(Section).c_str(), 0, KEY_QUERY_VALUE, &Opened);
      if (Result == ERROR_FILE_NOT_FOUND) return Store::TFound::Missing;
      if (Result != ERROR_SUCCESS) Fail("read", FullPath, Result);
      Sub = THandle(Opened);
      Key = Opened;
    }
    const std::wstring Name = Wide(Ident);
    DWORD Type = REG_NONE;
    DWORD Size = 0;
    LONG Result = RegQueryValueExW(Key, Name.c_str(), nullptr, &Type, nullptr, &Size);
    std::vector<BYTE> Data;
    // The value may grow between asking its size and reading it.
    while (Result == ERROR_SUCCESS && Text != nullptr && (Type == REG_SZ || Type == REG_EXPAND_SZ)) {
      Data.resize(static_cast<std::size_t>(Size) + 2);
      Size = static_cast<DWORD>(Data.size());
      Result = RegQueryValueExW(Key, Name.c_str(), nullptr, &Type, Data.data(), &Size);
      if (Result == ERROR_MORE_DATA) {
        Result = ERROR_SUCCESS;
        continue;
      }
      Data.resize(Size);
      break;
    }
    if (Result == ERROR_FILE_NOT_FOUND) return Store::TFound::Missing;
    if (Result != ERROR_SUCCESS) Fail("read", FullPath, Result);
    if (StoredType != nullptr) *StoredType = Type;
    if (Type != REG_SZ && Type != REG_EXPAND_SZ) return Store::TFound::NotString;
    if (Text != nullptr) {
      std::size_t Length = Data.size() & ~std::size_t{1};
      while (Length >= 2 && Data[Length - 2] == 0 && Data[Length - 1] == 0) Length -= 2;  // the terminating NULs
      *Text = RegText::Utf16LeToUtf8(std::string_view(reinterpret_cast<const char*>(Data.data()), Length));
    }
    return Store::TFound::String;
  }

  void Apply(const TChange& Change) const {
    HKEY Key = Handle.Get();
    THandle Sub;
    const std::wstring Name = Wide(Change.Ident);
    if (Change.Delete) {
      if (!Change.Section.empty()) {
        HKEY Opened = nullptr;
        const LONG Result = RegOpenKeyExW(Key, Wide(Change.Section).c_str(), 0, KEY_SET_VALUE, &Opened);
        if (Result == ERROR_FILE_NOT_FOUND) return;
        if (Result != ERROR_SUCCESS) Fail("write", FullPath, Result);
        Sub = THandle(Opened);
        Key = Opened;
      }
      const LONG Result = RegDeleteValueW(Key, Name.c_str());
      if (Result != ERROR_SUCCESS && Result != ERROR_FILE_NOT_FOUND) Fail("write", FullPath, Result);
      return;
    }
    if (!Change.Section.empty()) {
      HKEY Created = nullptr;
      const LONG Result = RegCreateKeyExW(Key, Wide(Change.Section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                          KEY_SET_VALUE, nullptr, &Created, nullptr);
      if (Result != ERROR_SUCCESS) Fail("write", FullPath, Result);
      Sub = THandle(Created);
      Key = Created;
    }
    const std::wstring Data = Wide(Change.Text);
    const LONG Result = RegSetValueExW(Key, Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Data.c_str()),
                                       static_cast<DWORD>((Data.size() + 1) * sizeof(wchar_t)));
    if (Result != ERROR_SUCCESS) Fail("write", FullPath, Result);
  }

  std::string KeyPath;   // below the hive
  std::string FullPath;  // from the hive, as the player sees it
  THandle Handle;        // none when the key is not there and cannot be created
  bool Writable = false;
  std::vector<TChange> Pending;
};

}  // namespace

std::unique_ptr<Store::TKeyStore> RegistryStore::OpenKey(const std::string& KeyPath) {
  return std::make_unique<TRegistryKey>(KeyPath);
}
