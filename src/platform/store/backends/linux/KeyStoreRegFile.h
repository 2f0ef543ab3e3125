// The settings store on Linux: the key kept in one text file in the registry-export format.
//
// A session reads the file once when it opens. Its writes and deletes are collected and
// committed together: under an exclusive lock the file is read again, only this session's
// changes are applied to it, and the result replaces the file atomically. So two copies of the
// game never lose each other's values, and a crash leaves either the old or the new file.
// Opening creates nothing: the file comes into being with the first value written. A file that
// is not a settings file as a whole is copied aside before it is first rewritten.
#pragma once

#include <string>

namespace RegFileStore {

// <configuration folder>/Velmoc/Brikkon.reg (see UserConfigFolder).
std::string StoreFilePath();

}  // namespace RegFileStore
