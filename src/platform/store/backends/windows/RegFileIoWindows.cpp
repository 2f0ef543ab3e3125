// The settings file's operations with Windows' own calls, for a portable copy of the game (the
// file beside the program): CreateFileW, LockFileEx on a lock file beside it, FlushFileBuffers
// and MoveFileExW, which puts the new file in place of the old one in one step.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "RegStoreError.h"
#include "SysUtils.h"
#include "Utf8.h"
#include "detail/LockWait.h"
#include "detail/RegFileIo.h"

namespace RegFileIo {

namespace {

std::wstring Wide(std::string_view Text) {
  const std::u16string Units = Utf8::ToUtf16(Text, Utf8::TBadBytes::Replace);
  return {Units.begin(), Units.end()};
}

// The system's own wording of an error, without the line break it ends with.
std::string SystemReason(DWORD Code) {
  wchar_t* Buffer = nullptr;
  const DWORD Length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
  std::string Reason;
  if (Length != 0 && Buffer != nullptr)
    Reason = Utf8::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(Buffer), Length));
  LocalFree(Buffer);
  while (!Reason.empty() && (Reason.back() == '\n' || Reason.back() == '\r' || Reason.back() == ' ')) Reason.pop_back();
  if (Reason.empty()) Reason = Format("system error %lu", static_cast<unsigned long>(Code));
  return Reason;
}

[[noreturn]] void Fail(const char* What, const std::string& Path, DWORD Error) {
  throw EStoreError(Format("Cannot %s '%s': %s", What, Path.c_str(), SystemReason(Error).c_str()), Path,
                    static_cast<int>(Error));
}

bool IsFolder(const std::wstring& Path) {
  const DWORD Attributes = GetFileAttributesW(Path.c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::size_t LastSeparator(const std::string& Path) { return Path.find_last_of("\\/"); }

// Writes a new file (it must not exist) and flushes it to disk. Returns 0 or the error code; on
// an error after the file came into being, it is removed again.
DWORD WriteNewFile(const std::wstring& Path, std::string_view Bytes) {
  const HANDLE File = CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD Error = 0;
  while (Error == 0 && !Bytes.empty()) {
    const auto Chunk = static_cast<DWORD>(std::min<std::size_t>(Bytes.size(), 1u << 20));
    DWORD Done = 0;
    if (!WriteFile(File, Bytes.data(), Chunk, &Done, nullptr))
      Error = GetLastError();
    else
      Bytes.remove_prefix(Done);
  }
  if (Error == 0 && !FlushFileBuffers(File)) Error = GetLastError();
  if (!CloseHandle(File) && Error == 0) Error = GetLastError();
  if (Error != 0) DeleteFileW(Path.c_str());
  return Error;
}

}  // namespace

bool ReadWholeFile(const std::string& Path, std::string& Bytes, bool FolderKnown) {
  Bytes.clear();
  const std::wstring Name = Wide(Path);
  // Shared for deleting too, so a writer can put its new file in place while this one reads.
  const HANDLE File = CreateFileW(Name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    const DWORD Error = GetLastError();
    if (Error == ERROR_FILE_NOT_FOUND || (Error == ERROR_PATH_NOT_FOUND && !FolderKnown)) return false;
    // A directory where the file belongs holds no settings: nothing to lose by reading none.
    // Writing will fail, and say so.
    if (IsFolder(Name)) return false;
    Fail("read the settings file", Path, Error);
  }
  char Buffer[65536];
  while (true) {
    DWORD Got = 0;
    if (!ReadFile(File, Buffer, sizeof Buffer, &Got, nullptr)) {
      const DWORD Error = GetLastError();
      CloseHandle(File);
      Bytes.clear();
      Fail("read the settings file", Path, Error);
    }
    if (Got == 0) break;
    Bytes.append(Buffer, Got);
  }
  CloseHandle(File);
  return true;
}

void MakeFolderOf(const std::string& Path) {
  const std::size_t End = LastSeparator(Path);
  if (End == std::string::npos) return;  // the current folder
  const std::string Folder = Path.substr(0, End);
  if (IsFolder(Wide(Folder))) return;
  // Each part in turn: a drive or a share on the way refuses to be made, which the last part tells.
  DWORD Error = ERROR_PATH_NOT_FOUND;
  std::size_t Pos = 0;
  while (Pos != std::string::npos) {
    Pos = Folder.find_first_of("\\/", Pos + 1);
    const std::wstring Part = Wide(Folder.substr(0, Pos));
    Error = CreateDirectoryW(Part.c_str(), nullptr) ? 0 : GetLastError();
  }
  if (!IsFolder(Wide(Folder)))
    Fail("create the settings folder", Folder, Error == 0 || Error == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : Error);
}

TFileLock::TFileLock(const std::string& LockPath) {
  const HANDLE File = CreateFileW(Wide(LockPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) Fail("lock the settings file", LockPath, GetLastError());
  DWORD Error = 0;
  const Store::TLockTry Answer = Store::WaitForLock(
      [&] {
        OVERLAPPED First{};  // the lock is on the file's first byte, whether the file has one or not
        if (LockFileEx(File, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &First))
          return Store::TLockTry::Got;
        Error = GetLastError();
        return Error == ERROR_LOCK_VIOLATION ? Store::TLockTry::Held : Store::TLockTry::Failed;
      },
      LockTimeoutMs, LockRetryMs);
  if (Answer != Store::TLockTry::Got) {
    CloseHandle(File);
    if (Answer == Store::TLockTry::Held) throw Store::LockHeldTooLong(LockPath, LockTimeoutMs, static_cast<int>(Error));
    Fail("lock the settings file", LockPath, Error);
  }
  Handle = reinterpret_cast<std::intptr_t>(File);
}

TFileLock::~TFileLock() {
  const auto File = reinterpret_cast<HANDLE>(Handle);
  // Unlocked at once: the system releases the lock of a closed handle only when it gets to it.
  OVERLAPPED First{};
  UnlockFileEx(File, 0, 1, 0, &First);
  CloseHandle(File);
}

void ReplaceWhole(const std::string& Path, std::string_view Bytes) {
  // A file marked read-only is one not to write: Windows refuses to move a file over it, Wine
  // does not, and neither gets as far as that here.
  const DWORD Attributes = GetFileAttributesW(Wide(Path).c_str());
  if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_READONLY) != 0)
    Fail("replace the settings file", Path, ERROR_ACCESS_DENIED);
  const std::string Temp = Path + ".tmp";
  const std::wstring TempName = Wide(Temp);
  if (!DeleteFileW(TempName.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
    Fail("write the settings file", Temp, GetLastError());  // left by a writer that died
  if (const DWORD Error = WriteNewFile(TempName, Bytes); Error != 0) Fail("write the settings file", Path, Error);
  // A rename within the folder, back only once it is on the disk.
  if (!MoveFileExW(TempName.c_str(), Wide(Path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD Error = GetLastError();
    DeleteFileW(TempName.c_str());
    Fail("replace the settings file", Path, Error);
  }
}

std::string CopyAside(const std::string& Path, std::string_view Bytes) {
  SYSTEMTIME Now{};
  GetLocalTime(&Now);
  const std::string Base =
      Path + Format(".unreadable-%04u%02u%02u-%02u%02u%02u", unsigned{Now.wYear}, unsigned{Now.wMonth},
                    unsigned{Now.wDay}, unsigned{Now.wHour}, unsigned{Now.wMinute}, unsigned{Now.wSecond});
  for (int Attempt = 1; Attempt < 1000; ++Attempt) {
    std::string Name = Attempt == 1 ? Base : Base + "-" + std::to_string(Attempt);
    const DWORD Error = WriteNewFile(Wide(Name), Bytes);
    if (Error == ERROR_FILE_EXISTS || Error == ERROR_ALREADY_EXISTS) continue;
    if (Error != 0) Fail("keep a copy of the settings file", Path, Error);
    return Name;
  }
  Fail("keep a copy of the settings file", Path, ERROR_FILE_EXISTS);
}

}  // namespace RegFileIo
