#include "detail/RegFileIo.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "RegFileSys.h"
#include "SysUtils.h"
#include "detail/LockWait.h"

namespace RegFileIo {

namespace {

[[noreturn]] void Fail(const char* What, const std::string& Path, int Error) {
  throw EStoreError(Format("Cannot %s '%s': %s", What, Path.c_str(), std::strerror(Error)), Path, Error);
}

std::string DirectoryOf(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos) return ".";
  if (Slash == 0) return "/";
  return Path.substr(0, Slash);
}

// Returns 0 or the error number.
int WriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Done = RegFileSys::Write(Fd, Bytes.data(), Bytes.size());
    if (Done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    Bytes.remove_prefix(static_cast<std::size_t>(Done));
  }
  return 0;
}

// Writes a new file (O_EXCL) and flushes it to disk. Returns 0 or the error number; on an error
// after the file came into being, it is removed again.
int WriteNewFile(const std::string& Path, std::string_view Bytes, mode_t Mode) {
  const int Fd = RegFileSys::Open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (Fd < 0) return errno;
  int Error = RegFileSys::Fchmod(Fd, Mode) == 0 ? 0 : errno;
  if (Error == 0) Error = WriteAll(Fd, Bytes);
  if (Error == 0 && RegFileSys::Fsync(Fd) != 0) Error = errno;
  // A close that fails may have lost written data (network file systems report late).
  if (RegFileSys::Close(Fd) != 0 && Error == 0 && errno != EINTR) Error = errno;
  if (Error != 0) RegFileSys::Unlink(Path.c_str());
  return Error;
}

// A rename is only durable once its directory is flushed. Returns 0 or the error number; file
// systems that cannot flush a directory at all (EINVAL) are not in error.
int SyncDirectory(const std::string& Dir) {
  const int Fd = RegFileSys::Open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return errno;
  int Error = RegFileSys::Fsync(Fd) == 0 ? 0 : errno;
  if (Error == EINVAL || Error == ENOTSUP) Error = 0;
  RegFileSys::Close(Fd);
  return Error;
}

// Creates Dir and its missing parents (mode 0700, as for a private configuration directory).
void MakeDirectories(const std::string& Dir) {
  struct stat Info {};
  if (::stat(Dir.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode)) return;
  std::size_t Pos = 0;
  while (Pos != std::string::npos) {
    Pos = Dir.find('/', Pos + 1);
    const std::string Part = Dir.substr(0, Pos);
    if (Part.empty() || RegFileSys::Mkdir(Part.c_str(), 0700) == 0 || errno == EEXIST) continue;
    Fail("create the settings folder", Part, errno);
  }
  // mkdir says EEXIST for a plain file as well.
  if (::stat(Dir.c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode)) Fail("create the settings folder", Dir, ENOTDIR);
}

}  // namespace

bool ReadWholeFile(const std::string& Path, std::string& Bytes, bool FolderKnown) {
  Bytes.clear();
  const int Fd = RegFileSys::Open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    if (errno == ENOENT || (errno == ENOTDIR && !FolderKnown)) return false;
    Fail("read the settings file", Path, errno);
  }
  char Buffer[65536];
  while (true) {
    const ssize_t Got = RegFileSys::Read(Fd, Buffer, sizeof Buffer);
    if (Got == 0) break;
    if (Got < 0) {
      if (errno == EINTR) continue;
      const int Error = errno;
      RegFileSys::Close(Fd);
      Bytes.clear();
      // A directory where the file belongs holds no settings: nothing to lose by reading none.
      // Writing will fail, and say so.
      if (Error == EISDIR) return false;
      Fail("read the settings file", Path, Error);
    }
    Bytes.append(Buffer, static_cast<std::size_t>(Got));
  }
  RegFileSys::Close(Fd);
  return true;
}

void MakeFolderOf(const std::string& Path) { MakeDirectories(Path.substr(0, Path.rfind('/'))); }

TFileLock::TFileLock(const std::string& LockPath) {
  const int Fd = RegFileSys::Open(LockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (Fd < 0) Fail("lock the settings file", LockPath, errno);
  int Error = 0;
  const Store::TLockTry Answer = Store::WaitForLock(
      [&] {
        while (RegFileSys::Flock(Fd, LOCK_EX | LOCK_NB) != 0) {
          Error = errno;
          if (Error == EINTR) continue;
          return Error == EWOULDBLOCK ? Store::TLockTry::Held : Store::TLockTry::Failed;
        }
        return Store::TLockTry::Got;
      },
      LockTimeoutMs, LockRetryMs);
  if (Answer != Store::TLockTry::Got) {
    RegFileSys::Close(Fd);
    if (Answer == Store::TLockTry::Held) throw Store::LockHeldTooLong(LockPath, LockTimeoutMs, Error);
    Fail("lock the settings file", LockPath, Error);
  }
  Handle = Fd;
}

TFileLock::~TFileLock() { RegFileSys::Close(static_cast<int>(Handle)); }  // closing releases the lock

void ReplaceWhole(const std::string& Path, std::string_view Bytes) {
  std::string Target = Path;
  struct stat Info {};
  if (::lstat(Path.c_str(), &Info) == 0 && S_ISLNK(Info.st_mode)) {
    if (char* Resolved = ::realpath(Path.c_str(), nullptr)) {
      Target = Resolved;
      std::free(Resolved);
    }
  }
  mode_t Mode = 0600;
  if (::stat(Target.c_str(), &Info) == 0 && S_ISREG(Info.st_mode)) Mode = Info.st_mode & 07777;

  const std::string Temp = Target + ".tmp";
  if (RegFileSys::Unlink(Temp.c_str()) != 0 && errno != ENOENT)
    Fail("write the settings file", Temp, errno);  // left by a writer that died
  if (const int Error = WriteNewFile(Temp, Bytes, Mode); Error != 0) Fail("write the settings file", Target, Error);
  if (RegFileSys::Rename(Temp.c_str(), Target.c_str()) != 0) {
    const int Error = errno;
    RegFileSys::Unlink(Temp.c_str());
    Fail("replace the settings file", Target, Error);
  }
  if (const int Error = SyncDirectory(DirectoryOf(Target)); Error != 0)
    Fail("flush the folder of the settings file", Target, Error);
}

std::string CopyAside(const std::string& Path, std::string_view Bytes) {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  ::localtime_r(&Now, &Local);
  char Stamp[32];
  std::strftime(Stamp, sizeof Stamp, "%Y%m%d-%H%M%S", &Local);
  const std::string Base = Path + ".unreadable-" + Stamp;
  for (int Attempt = 1; Attempt < 1000; ++Attempt) {
    std::string Name = Attempt == 1 ? Base : Base + "-" + std::to_string(Attempt);
    const int Error = WriteNewFile(Name, Bytes, 0600);
    if (Error == EEXIST) continue;
    if (Error != 0) Fail("keep a copy of the settings file", Path, Error);
    if (const int DirError = SyncDirectory(DirectoryOf(Name)); DirError != 0)
      Fail("keep a copy of the settings file", Path, DirError);
    return Name;
  }
  Fail("keep a copy of the settings file", Path, EEXIST);
}

}  // namespace RegFileIo
