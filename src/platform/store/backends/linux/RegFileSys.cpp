#include "RegFileSys.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace RegFileSys {

namespace {

struct TFaultPlan {
  bool Counting = false;
  int Nth = 0;
  int Errno = 0;
  bool Fired = false;
  std::string EveryPrefix;
  std::vector<std::string> Log;
};

// What each descriptor opened through here names, so that a call on it can be logged by the
// file it acts on: the order that makes a save durable is the flush of the new file before
// its rename and the flush of the folder after it, and "fsync" alone cannot tell them apart.
std::unordered_map<int, std::string>& OpenNames() {
  static std::unordered_map<int, std::string> Instance;
  return Instance;
}

std::string NameOf(int Fd) {
  const auto Found = OpenNames().find(Fd);
  return Found != OpenNames().end() ? Found->second : "?";
}

TFaultPlan& Plan() {
  static TFaultPlan Instance;
  return Instance;
}

std::string BaseName(const char* Path) {
  const std::string Text = Path != nullptr ? Path : "";
  const std::size_t Slash = Text.rfind('/');
  return Slash == std::string::npos ? Text : Text.substr(Slash + 1);
}

// True when this call is to fail (errno is then set).
bool Faulted(std::string Call) {
  TFaultPlan& P = Plan();
  if (!P.Counting) return false;
  if (!P.EveryPrefix.empty() && Call.starts_with(P.EveryPrefix)) {
    P.Log.push_back(std::move(Call));
    P.Fired = true;
    errno = P.Errno;
    return true;
  }
  P.Log.push_back(std::move(Call));
  if (P.Fired || static_cast<int>(P.Log.size()) != P.Nth) return false;
  P.Fired = true;
  errno = P.Errno;
  return true;
}

}  // namespace

int Open(const char* Path, int Flags, mode_t Mode) {
  if (Faulted("open " + BaseName(Path))) return -1;
  const int Fd = ::open(Path, Flags, Mode);
  if (Fd >= 0) OpenNames()[Fd] = BaseName(Path);
  return Fd;
}

ssize_t Read(int Fd, void* Buffer, std::size_t Size) {
  if (Faulted("read " + NameOf(Fd))) return -1;
  return ::read(Fd, Buffer, Size);
}

ssize_t Write(int Fd, const void* Buffer, std::size_t Size) {
  if (Faulted("write " + NameOf(Fd))) return -1;
  return ::write(Fd, Buffer, Size);
}

int Fsync(int Fd) {
  if (Faulted("fsync " + NameOf(Fd))) return -1;
  return ::fsync(Fd);
}

int Fchmod(int Fd, mode_t Mode) {
  if (Faulted("fchmod " + NameOf(Fd))) return -1;
  return ::fchmod(Fd, Mode);
}

int Close(int Fd) {
  const bool Fails = Faulted("close " + NameOf(Fd));
  OpenNames().erase(Fd);
  if (Fails) {
    ::close(Fd);  // a failing close still releases the descriptor
    return -1;
  }
  return ::close(Fd);
}

int Rename(const char* From, const char* To) {
  if (Faulted("rename " + BaseName(From))) return -1;
  return ::rename(From, To);
}

int Unlink(const char* Path) {
  if (Faulted("unlink " + BaseName(Path))) return -1;
  return ::unlink(Path);
}

int Mkdir(const char* Path, mode_t Mode) {
  if (Faulted("mkdir " + BaseName(Path))) return -1;
  return ::mkdir(Path, Mode);
}

int Flock(int Fd, int Operation) {
  if (Faulted("flock " + NameOf(Fd))) return -1;
  return ::flock(Fd, Operation);
}

void ArmFault(int Nth, int Errno) {
  TFaultPlan& P = Plan();
  P = TFaultPlan{};
  P.Counting = true;
  P.Nth = Nth;
  P.Errno = Errno;
}

void FailEvery(const std::string& Prefix, int Errno) {
  TFaultPlan& P = Plan();
  P = TFaultPlan{};
  P.Counting = true;
  P.EveryPrefix = Prefix;
  P.Errno = Errno;
}

void Disarm() { Plan() = TFaultPlan{}; }

const std::vector<std::string>& CallLog() { return Plan().Log; }

bool FaultFired() { return Plan().Fired; }

}  // namespace RegFileSys
