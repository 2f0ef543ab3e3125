/*
 * Does the file work behind the settings: whole-file reads, directory creation, an exclusive lock
 * held through a descriptor, replacement and dated copies. A replacement goes to a temporary file,
 * is flushed and then renamed over the target, so a reader opening the path finds either the old
 * content or the new one. The low-level writers return error numbers, which lets the public
 * functions tidy up before they throw Exception.
 */
#include "RegFileIo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "SysUtils.h"

namespace RegFileIo {

namespace {

// Takes the error number as an argument because a close or unlink on the way here may overwrite
// errno.
[[noreturn]] void Fail(const char* What, const std::string& Path, int Error) {
  throw Exception(Format("Cannot %s '%s': %s", What, Path.c_str(), std::strerror(Error)));
}

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".", so the result can always be opened as
// a directory.
std::string DirectoryOf(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos) return ".";
  if (Slash == 0) return "/";
  return Path.substr(0, Slash);
}

// Returns 0 or the error number.
int WriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Done = ::write(Fd, Bytes.data(), Bytes.size());
    if (Done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // write may take only part of the bytes; the loop goes on with the rest.
    Bytes.remove_prefix(static_cast<std::size_t>(Done));
  }
  return 0;
}

// Writes a new file (O_EXCL) and flushes it to disk. Returns 0 or the error number.
int WriteNewFile(const std::string& Path, std::string_view Bytes, mode_t Mode) {
  const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (Fd < 0) return errno;
  // The umask can trim the mode given to open, so the wanted mode is set afterwards. Until then
  // the file is open to its owner only.
  int Error = ::fchmod(Fd, Mode) == 0 ? 0 : errno;
  if (Error == 0) Error = WriteAll(Fd, Bytes);
  if (Error == 0 && ::fsync(Fd) != 0) Error = errno;
  // Closed on every path, but a close error is reported only if nothing failed earlier. A file
  // that was only partly written stays behind for the caller to remove.
  if (::close(Fd) != 0 && Error == 0 && errno != EINTR) Error = errno;
  return Error;
}

// A rename is only durable once its directory is flushed. The rename has already happened
// here, so a directory that cannot be flushed (some file systems refuse) is not an error.
void SyncDirectory(const std::string& Dir) {
  const int Fd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  ::fsync(Fd);
  ::close(Fd);
}

}  // namespace

bool ReadWholeFile(const std::string& Path, std::string& Bytes) {
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    // A missing file or directory is a normal answer, not an error, and leaves Bytes untouched.
    if (errno == ENOENT || errno == ENOTDIR) return false;
    Fail("read the settings file", Path, errno);
  }
  Bytes.clear();
  char Buffer[65536];
  while (true) {
    const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
    if (Got == 0) break;
    if (Got < 0) {
      if (errno == EINTR) continue;
      const int Error = errno;
      ::close(Fd);
      Fail("read the settings file", Path, Error);
    }
    Bytes.append(Buffer, static_cast<std::size_t>(Got));
  }
  ::close(Fd);
  return true;
}

void MakeDirectories(const std::string& Dir) {
  std::size_t Pos = 0;
  while (Pos != std::string::npos) {
    // Searching from Pos + 1 skips a leading slash: "/a/b" makes "/a", then "/a/b", where npos
    // takes the whole string and ends the loop.
    Pos = Dir.find('/', Pos + 1);
    const std::string Part = Dir.substr(0, Pos);
    if (Part.empty() || ::mkdir(Part.c_str(), 0700) == 0 || errno == EEXIST) continue;
    Fail("create the settings directory", Part, errno);
  }
}

TFileLock::TFileLock(const std::string& LockPath) {
  Fd = ::open(LockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (Fd < 0) Fail("lock the settings file", LockPath, errno);
  // Blocks without a time limit until the lock is free; a signal only restarts the wait.
  while (::flock(Fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int Error = errno;
    ::close(Fd);
    Fail("lock the settings file", LockPath, Error);
  }
}

TFileLock::~TFileLock() { ::close(Fd); }  // closing releases the lock

void ReplaceFile(const std::string& Path, std::string_view Bytes) {
  std::string Target = Path;
  struct stat Info {};
  // A rename onto a symbolic link would replace the link, so the file it points to becomes the
  // target and the link survives.
  if (::lstat(Path.c_str(), &Info) == 0 && S_ISLNK(Info.st_mode)) {
    if (char* Resolved = ::realpath(Path.c_str(), nullptr)) {
      Target = Resolved;
      std::free(Resolved);
    }
  }
  mode_t Mode = 0600;
  if (::stat(Target.c_str(), &Info) == 0) Mode = Info.st_mode & 07777;

  // Beside the target, because rename works only within one file system. The name is fixed, so
  // callers must not replace the same file twice at once.
  const std::string Temp = Target + ".tmp";
  if (::unlink(Temp.c_str()) != 0 && errno != ENOENT)
    Fail("write the settings file", Temp, errno);  // left by a writer that died
  if (const int Error = WriteNewFile(Temp, Bytes, Mode); Error != 0) {
    ::unlink(Temp.c_str());
    Fail("write the settings file", Temp, Error);
  }
  if (::rename(Temp.c_str(), Target.c_str()) != 0) {
    const int Error = errno;
    ::unlink(Temp.c_str());
    Fail("replace the settings file", Target, Error);
  }
  SyncDirectory(DirectoryOf(Target));
}

std::string CopyAside(const std::string& Path, std::string_view Bytes) {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  ::localtime_r(&Now, &Local);
  char Stamp[32];
  std::strftime(Stamp, sizeof Stamp, "%Y%m%d-%H%M%S", &Local);
  const std::string Base = Path + ".unreadable-" + Stamp;
  // Copies made within the same second get "-2", "-3" and so on up to "-999"; an existing copy is
  // never overwritten, as WriteNewFile refuses a taken name.
  for (int Attempt = 1; Attempt < 1000; ++Attempt) {
    std::string Name = Attempt == 1 ? Base : Base + "-" + std::to_string(Attempt);
    const int Error = WriteNewFile(Name, Bytes, 0600);
    if (Error == EEXIST) continue;
    if (Error != 0) {
      ::unlink(Name.c_str());
      Fail("keep a copy of the settings file", Path, Error);
    }
    SyncDirectory(DirectoryOf(Name));
    return Name;
  }
  Fail("keep a copy of the settings file", Path, EEXIST);
}

}  // namespace RegFileIo
