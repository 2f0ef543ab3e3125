// File operations of the settings store kept in a file: reading the file, the writers' lock, and
// the replacement that leaves either the old or the new file whatever instant the process dies
// at. Every failure raises EStoreError with the path and the system's reason. Each system that
// keeps the key in a file implements them with its own calls (backends/<system>/RegFileIo<System>.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "RegStoreError.h"

namespace RegFileIo {

// Reads the whole file into Bytes. Returns false when there is nothing to read: no file, or a
// directory in its place; with FolderKnown false also a folder on the way that is missing or
// is a file. A writer that has just made sure of the folder passes true: any other failure to
// open then raises, as taking the file for missing would write a new one over it.
bool ReadWholeFile(const std::string& Path, std::string& Bytes, bool FolderKnown = false);

// Creates the folder the file Path goes in, with its missing parents (private to the user
// where the system has such folders).
void MakeFolderOf(const std::string& Path);

// How long a writer waits for the lock before giving up, and how often it tries meanwhile.
inline constexpr unsigned LockTimeoutMs = 2000;
inline constexpr unsigned LockRetryMs = 20;

// An exclusive lock on a lock file of its own, held for the object's lifetime. The lock file
// is never removed: removing it would let two writers lock two different files. The system
// drops the lock of a process that dies, so a killed writer never leaves a stale lock; one
// that is stuck holding it makes the wait end after LockTimeoutMs.
class TFileLock {
 public:
  explicit TFileLock(const std::string& LockPath);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

 private:
  std::intptr_t Handle = -1;  // the system's handle of the open lock file (a descriptor, a HANDLE)
};

// Writes Bytes to "<Path>.tmp", flushes it to disk and puts it in place of Path, durably. The
// caller holds the lock, so the temporary name is its own. On failure the temporary file is
// gone and Path is untouched, unless only the flush after the replacement failed: the new file
// is then in place but may not survive a power cut, and that is reported too. (On Linux, when
// Path is a symbolic link, the file it points to is replaced instead.)
void ReplaceWhole(const std::string& Path, std::string_view Bytes);

// Keeps Bytes as "<Path>.unreadable-YYYYMMDD-HHMMSS" (a number added when taken); returns the name.
std::string CopyAside(const std::string& Path, std::string_view Bytes);

}  // namespace RegFileIo
