// The settings store on Windows: the key in the registry itself, under the current user. Sections
// are subkeys and every value is written as REG_SZ, so a table an earlier copy of the game left in
// the registry is simply read where it is.
//
// There is no file and no file lock: a session keeps its writes and deletes in memory, answers its
// own reads from them first, and applies them together at Commit. The registry keeps only each
// single value write atomic, and a save of the high scores rewrites entries that move down one
// place: a save stopped half-way (the process killed, the system down) would leave one entry
// twice and another lost. So a commit of more than one change first writes them all as one value,
// the journal (RegistryStore::JournalName), then applies them and deletes the journal. Whoever
// opens the key next and finds a journal applies it again (applying it twice does no harm) and
// deletes it before anything is read: a save stopped anywhere leaves the old values or the new.
// One writer at a time (a named mutex, which the system lets go of when its holder dies), so that
// two copies of the game never apply or delete each other's journal.
//
// Names and text pass through RegText's byte-preserving UTF-16 mapping, so any byte string the
// game wrote reads back the same. The registry calls go through RegistrySys, where tests make
// them fail.

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "KeyStoreRegistry.h"
#include "RegStoreError.h"
#include "RegistrySys.h"
#include "SysUtils.h"
#include "Utf8.h"
#include "detail/KeyStore.h"
#include "detail/LockWait.h"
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

// ---- The journal ------------------------------------------------------------------------------
//
// A header line, then each change: 'W' (write) or 'D' (delete), and its section, name and (for a
// write) text, each as its length in bytes, ':' and the bytes; '.' ends it. Lengths let names and
// text hold any byte; the end mark tells a whole journal from anything else under its name.

constexpr std::string_view JournalHeader = "Brikkon pending save 1\n";

void AppendField(std::string& Out, const std::string& Field) {
  Out += std::to_string(Field.size());
  Out += ':';
  Out += Field;
}

std::string EncodeJournal(const std::vector<const TChange*>& Changes) {
  std::string Out(JournalHeader);
  for (const TChange* Change : Changes) {
    Out += Change->Delete ? 'D' : 'W';
    AppendField(Out, Change->Section);
    AppendField(Out, Change->Ident);
    if (!Change->Delete) AppendField(Out, Change->Text);
  }
  Out += '.';
  return Out;
}

bool ReadField(std::string_view& In, std::string& Field) {
  std::size_t Length = 0;
  std::size_t At = 0;
  while (At < In.size() && At < 9 && In[At] >= '0' && In[At] <= '9') Length = Length * 10 + (In[At++] - '0');
  if (At == 0 || At >= In.size() || In[At] != ':' || In.size() - At - 1 < Length) return false;
  Field.assign(In.substr(At + 1, Length));
  In.remove_prefix(At + 1 + Length);
  return true;
}

// False when Text is not a whole journal.
bool DecodeJournal(std::string_view In, std::vector<TChange>& Changes) {
  if (!In.starts_with(JournalHeader)) return false;
  In.remove_prefix(JournalHeader.size());
  while (!In.empty() && (In.front() == 'W' || In.front() == 'D')) {
    TChange Change;
    Change.Delete = In.front() == 'D';
    In.remove_prefix(1);
    if (!ReadField(In, Change.Section) || !ReadField(In, Change.Ident)) return false;
    if (!Change.Delete && !ReadField(In, Change.Text)) return false;
    Changes.push_back(std::move(Change));
  }
  return In == ".";
}

// ---- One writer at a time ---------------------------------------------------------------------

constexpr unsigned LockTimeoutMs = 2000;
constexpr unsigned LockRetryMs = 10;

// Held while a journal is written, applied and deleted. A holder that dies lets go of it (the wait
// then says so, and the next holder finds its journal); another copy of the game holds it for a
// few milliseconds, and is waited for in short steps that keep this one's loop going.
class TWriterLock {
 public:
  TWriterLock(const std::string& KeyPath, const std::string& FullPath)
      : Mutex(CreateMutexW(nullptr, FALSE, RegistryStore::WriterMutexName(KeyPath).c_str())) {
    if (Mutex == nullptr) Fail("write", FullPath, static_cast<LONG>(GetLastError()));
    DWORD Waited = WAIT_TIMEOUT;
    LONG Error = ERROR_SUCCESS;
    const Store::TLockTry Answer = Store::WaitForLock(
        [&] {
          Waited = WaitForSingleObject(Mutex, 0);
          if (Waited == WAIT_OBJECT_0 || Waited == WAIT_ABANDONED) return Store::TLockTry::Got;
          if (Waited == WAIT_TIMEOUT) return Store::TLockTry::Held;
          Error = static_cast<LONG>(GetLastError());
          return Store::TLockTry::Failed;
        },
        LockTimeoutMs, LockRetryMs);
    if (Answer == Store::TLockTry::Got) return;
    CloseHandle(Mutex);
    if (Answer == Store::TLockTry::Failed) Fail("write", FullPath, Error);
    throw EStoreError(Format("Cannot write the settings key '%s': another program has held it for more than %u "
                             "seconds",
                             FullPath.c_str(), LockTimeoutMs / 1000),
                      FullPath, ERROR_TIMEOUT);
  }
  TWriterLock(const TWriterLock&) = delete;
  TWriterLock& operator=(const TWriterLock&) = delete;
  ~TWriterLock() {
    ReleaseMutex(Mutex);
    CloseHandle(Mutex);
  }

 private:
  HANDLE Mutex;
};

class TRegistryKey final : public Store::TKeyStore {
 public:
  explicit TRegistryKey(const std::string& Key)
      : KeyPath(Key), FullPath(Key.empty() ? std::string(Hive) : std::string(Hive) + "\\" + Key) {
    // Opened with full access, which creates it. A key the player may only read still reads; its
    // writes then fail at Commit with the system's reason.
    const LONG Result = CreateWritable();
    if (Result != ERROR_SUCCESS) {
      if (Result != ERROR_ACCESS_DENIED) Fail("read", FullPath, Result);
      HKEY Opened = nullptr;
      const LONG ReadResult = RegistrySys::OpenKey(HKEY_CURRENT_USER, Wide(KeyPath), KEY_READ, &Opened);
      if (ReadResult == ERROR_SUCCESS) {
        Handle = THandle(Opened);
      } else if (ReadResult != ERROR_FILE_NOT_FOUND) {
        Fail("read", FullPath, ReadResult);
      }
    }
    FinishStoppedSave();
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
    if (Pending.empty()) return;
    const TWriterLock Lock(KeyPath, FullPath);
    // A writer that died since this session opened: its save comes before this one.
    ReplayJournal();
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
      // A single value's write is atomic by itself. A journal the apply fails after stays: the
      // next session finishes the save.
      const bool Journalled = Needed.size() > 1;
      if (Journalled) SetValue(Handle.Get(), JournalWide(), Wide(EncodeJournal(Needed)));
      for (const TChange* Change : Needed) Apply(*Change);
      if (Journalled) DeleteJournal();
    }
    Pending.clear();
  }

 private:
  LONG CreateWritable() {
    HKEY Created = nullptr;
    const LONG Result = RegistrySys::CreateKey(HKEY_CURRENT_USER, Wide(KeyPath), KEY_READ | KEY_WRITE, &Created);
    if (Result == ERROR_SUCCESS) {
      Handle = THandle(Created);
      Writable = true;
    }
    return Result;
  }

  static const std::wstring& JournalWide() {
    static const std::wstring Name = Wide(RegistryStore::JournalName);
    return Name;
  }

  // The changes of the journal a stopped save left, or none.
  std::vector<TChange> Journal() const {
    std::string Text;
    std::vector<TChange> Changes;
    if (Stored("", RegistryStore::JournalName, &Text) != Store::TFound::String || !DecodeJournal(Text, Changes))
      Changes.clear();
    return Changes;
  }

  // Under the writer's lock: applies a journal found in the key and deletes it. A value under the
  // journal's name that is not a whole journal (no save writes one) applies nothing and goes too.
  void ReplayJournal() {
    if (!Handle || Stored("", RegistryStore::JournalName, nullptr) == Store::TFound::Missing) return;
    const std::vector<TChange> Changes = Journal();
    if (!Writable) {
      const LONG Result = CreateWritable();
      if (Result != ERROR_SUCCESS) Fail("write", FullPath, Result);
    }
    for (const TChange& Change : Changes) Apply(Change);
    DeleteJournal();
  }

  // Before anything is read: a save that stopped half-way is finished. Where it cannot be (a key
  // the player may not write), its changes become this session's, so that it reads the new values
  // all the same and its commit tries again.
  void FinishStoppedSave() {
    if (!Handle || Stored("", RegistryStore::JournalName, nullptr) == Store::TFound::Missing) return;
    try {
      const TWriterLock Lock(KeyPath, FullPath);
      ReplayJournal();
    } catch (const EStoreError&) {
      for (TChange& Change : Journal()) Remember(std::move(Change));
    }
  }

  void DeleteJournal() const {
    const LONG Result = RegistrySys::DeleteValue(Handle.Get(), JournalWide());
    if (Result != ERROR_SUCCESS && Result != ERROR_FILE_NOT_FOUND) Fail("write", FullPath, Result);
  }

  void SetValue(HKEY Key, const std::wstring& Name, const std::wstring& Text) const {
    const LONG Result = RegistrySys::SetString(Key, Name, Text);
    if (Result != ERROR_SUCCESS) Fail("write", FullPath, Result);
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
      const LONG Result = RegistrySys::OpenKey(Key, Wide(Section), KEY_QUERY_VALUE, &Opened);
      if (Result == ERROR_FILE_NOT_FOUND) return Store::TFound::Missing;
      if (Result != ERROR_SUCCESS) Fail("read", FullPath, Result);
      Sub = THandle(Opened);
      Key = Opened;
    }
    const std::wstring Name = Wide(Ident);
    DWORD Type = REG_NONE;
    DWORD Size = 0;
    LONG Result = RegistrySys::QueryValue(Key, Name, &Type, nullptr, &Size);
    std::vector<BYTE> Data;
    // The value may grow between asking its size and reading it.
    while (Result == ERROR_SUCCESS && Text != nullptr && (Type == REG_SZ || Type == REG_EXPAND_SZ)) {
      Data.resize(static_cast<std::size_t>(Size) + 2);
      Size = static_cast<DWORD>(Data.size());
      Result = RegistrySys::QueryValue(Key, Name, &Type, Data.data(), &Size);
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
        const LONG Result = RegistrySys::OpenKey(Key, Wide(Change.Section), KEY_SET_VALUE, &Opened);
        if (Result == ERROR_FILE_NOT_FOUND) return;
        if (Result != ERROR_SUCCESS) Fail("write", FullPath, Result);
        Sub = THandle(Opened);
        Key = Opened;
      }
      const LONG Result = RegistrySys::DeleteValue(Key, Name);
      if (Result != ERROR_SUCCESS && Result != ERROR_FILE_NOT_FOUND) Fail("write", FullPath, Result);
      return;
    }
    if (!Change.Section.empty()) {
      HKEY Created = nullptr;
      const LONG Result = RegistrySys::CreateKey(Key, Wide(Change.Section), KEY_SET_VALUE, &Created);
      if (Result != ERROR_SUCCESS) Fail("write", FullPath, Result);
      Sub = THandle(Created);
      Key = Created;
    }
    SetValue(Key, Name, Wide(Change.Text));
  }

  std::string KeyPath;   // below the hive
  std::string FullPath;  // from the hive, as the player sees it
  THandle Handle;        // none when the key is not there and cannot be created
  bool Writable = false;
  std::vector<TChange> Pending;
};

}  // namespace

const std::string RegistryStore::JournalName =
    "\x01"
    "Brikkon pending save";

std::wstring RegistryStore::WriterMutexName(const std::string& KeyPath) {
  // Mutex names may not hold a backslash beyond their namespace's; key names compare without case.
  std::wstring Path = Wide(RegText::FoldCase(KeyPath));
  std::replace(Path.begin(), Path.end(), L'\\', L'/');
  return L"Local\\Brikkon settings writer " + Path;
}

std::unique_ptr<Store::TKeyStore> RegistryStore::OpenKey(const std::string& KeyPath) {
  return std::make_unique<TRegistryKey>(KeyPath);
}
