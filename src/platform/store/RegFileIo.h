// File operations of the settings store: reading the file, the writers' lock, and the atomic
// replacement that leaves either the old or the new file whatever instant the process dies at.
// Every failure raises Exception with the path and the system's reason.
#pragma once

#include <string>
#include <string_view>

namespace RegFileIo {

// Reads the whole file into Bytes. Returns false when it does not exist (also when a directory
// on its way is missing).
bool ReadWholeFile(const std::string& Path, std::string& Bytes);

// Creates Dir and its missing parents (mode 0700, as for a private configuration directory).
void MakeDirectories(const std::string& Dir);

// An exclusive flock on a lock file of its own, held for the object's lifetime. The lock file
// is never removed: removing it would let two writers lock two different files.
class TFileLock {
 public:
  explicit TFileLock(const std::string& LockPath);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

 private:
  int Fd = -1;
};

// Writes Bytes to "<Path>.tmp", flushes it to disk, renames it over Path and flushes the
// directory. When Path is a symbolic link, the file it points to is replaced instead. The
// caller holds the lock, so the temporary name is its own.
void ReplaceFile(const std::string& Path, std::string_view Bytes);

// Keeps Bytes as "<Path>.unreadable-YYYYMMDD-HHMMSS" (a number added when taken); returns the name.
std::string CopyAside(const std::string& Path, std::string_view Bytes);

}  // namespace RegFileIo
