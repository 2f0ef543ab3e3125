// Files named by UTF-8 paths, as the game names them: the C++ library on Windows reads a narrow
// path in the system's code page, so a path is handed over in its wide form.
#pragma once

#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <string>

#include "Utf8.h"

namespace test_system {

inline std::filesystem::path PathOf(const std::string& Utf8Path) {
  const std::u16string Units = Utf8::ToUtf16(Utf8Path, Utf8::TBadBytes::Replace);
  return std::filesystem::path(std::wstring(Units.begin(), Units.end()));
}

// The whole file, "" when it cannot be read.
inline std::string ReadBytes(const std::string& Path) {
  std::ifstream In(PathOf(Path), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

}  // namespace test_system
