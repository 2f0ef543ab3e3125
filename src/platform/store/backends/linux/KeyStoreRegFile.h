// The settings store on Linux: the key kept in one text file in the registry-export format, in
// the player's configuration folder, through the shared file store (detail/RegFileKey.h) and
// the system calls of RegFileIoLinux.cpp.
#pragma once

#include <string>

namespace RegFileStore {

// <configuration folder>/Velmoc/Brikkon.reg (see UserConfigFolder).
std::string StoreFilePath();

}  // namespace RegFileStore
