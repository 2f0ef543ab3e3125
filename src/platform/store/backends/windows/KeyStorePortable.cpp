#include "KeyStorePortable.h"

#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "KeyStoreRegistry.h"
#include "Utf8.h"
#include "detail/KeyStore.h"
#include "detail/RegFileKey.h"

namespace {

struct TChoice {
  std::mutex Lock;
  std::string Folder;            // in place of the program's folder, for tests
  std::optional<bool> Portable;  // once made
};

TChoice& Choice() {
  static TChoice Instance;
  return Instance;
}

// The folder of the running program, without a separator at its end.
std::string ProgramFolder() {
  std::u16string Name(MAX_PATH, u'\0');
  while (true) {
    const DWORD Length =
        GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(Name.data()), static_cast<DWORD>(Name.size()));
    if (Length == 0) return ".";
    if (Length < Name.size()) {
      Name.resize(Length);
      break;
    }
    Name.resize(Name.size() * 2);  // cut short: a longer path than MAX_PATH
  }
  const std::size_t Separator = Name.find_last_of(u"\\/");
  return Separator == std::u16string::npos ? "." : Utf8::FromUtf16(Name.substr(0, Separator));
}

bool FileIsThere(const std::string& Path) {
  const std::u16string Name = Utf8::ToUtf16(Path, Utf8::TBadBytes::Replace);
  const DWORD Attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(Name.c_str()));
  if (Attributes != INVALID_FILE_ATTRIBUTES) return (Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  // Only a file surely not there leaves the choice to the registry: one that is there but cannot
  // be looked at is the file store's to report when it reads it.
  const DWORD Error = GetLastError();
  return Error != ERROR_FILE_NOT_FOUND && Error != ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::string PortableStore::StoreFilePath() {
  std::string Folder;
  {
    const std::lock_guard Guard(Choice().Lock);
    Folder = Choice().Folder;
  }
  return (Folder.empty() ? ProgramFolder() : Folder) + "\\Brikkon.reg";
}

bool PortableStore::IsPortable() {
  const std::string Path = StoreFilePath();
  const std::lock_guard Guard(Choice().Lock);
  if (!Choice().Portable) Choice().Portable = FileIsThere(Path);
  return *Choice().Portable;
}

void PortableStore::UseFolder(const std::string& Folder) {
  const std::lock_guard Guard(Choice().Lock);
  Choice().Folder = Folder;
  Choice().Portable.reset();
}

std::unique_ptr<Store::TKeyStore> Store::TKeyStore::Open(const std::string& KeyPath) {
  if (!PortableStore::IsPortable()) return RegistryStore::OpenKey(KeyPath);
  return RegFileStore::OpenKey(PortableStore::StoreFilePath(), KeyPath, RegFileStore::TFileForm::RegExport);
}
