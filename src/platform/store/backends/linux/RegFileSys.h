// The system calls of the settings store, in one place, so that tests can make any of them
// fail. Permission bits stop nothing when the tests run as root, and a full disk or a failing
// device cannot be arranged on demand: instead a test arms a fault, and the Nth call made
// through here from then on fails with the errno it chose, without touching the disk.
//
// Each function behaves as the system call of the same name (EINTR included), returning -1
// with errno set on failure.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace RegFileSys {

int Open(const char* Path, int Flags, mode_t Mode = 0);
ssize_t Read(int Fd, void* Buffer, std::size_t Size);
ssize_t Write(int Fd, const void* Buffer, std::size_t Size);
int Fsync(int Fd);  // of a file or of a directory
int Fchmod(int Fd, mode_t Mode);
int Close(int Fd);
int Rename(const char* From, const char* To);
int Unlink(const char* Path);
int Mkdir(const char* Path, mode_t Mode);
int Flock(int Fd, int Operation);

// ---- For tests ------------------------------------------------------------------------------

// From now on, counts the calls made through this seam and makes call number Nth (1 for the
// next one) fail with Errno; Nth 0 fails nothing and only counts. The fault fires once.
void ArmFault(int Nth, int Errno);
// From now on, every call whose name (as CallLog gives it) starts with Prefix fails with Errno:
// a store that stays broken, such as a disk mounted read-only ("rename", EROFS).
void FailEvery(const std::string& Prefix, int Errno);
// Stops counting and failing.
void Disarm();
// The calls counted since ArmFault, each by its name and the last part of the path it acts
// on ("open Brikkon.reg", "fsync Brikkon.reg.tmp", "fsync Velmoc" for the folder, ...), and
// whether the armed fault has fired.
const std::vector<std::string>& CallLog();
bool FaultFired();

}  // namespace RegFileSys
