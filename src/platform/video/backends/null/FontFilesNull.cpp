// Fonts on a system that lists none: the one shipped beside the program draws every typeface
// (FontFinderNull.cpp). Font files are read whole into memory: no file mapping is assumed.
#include "FontFinderNull.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <ios>
#include <memory>
#include <new>
#include <string>

#include "detail/FontFiles.h"

namespace detail {
namespace {

// The folder of the running program, as SDL finds it; empty when it cannot.
std::string ProgramFolder() {
  char* Base = SDL_GetBasePath();
  if (Base == nullptr) return {};
  std::string Folder = Base;
  SDL_free(Base);
  return Folder;
}

}  // namespace

std::unique_ptr<TFontFinder> TFontFinder::Open() { return OpenFontFinder(ProgramFolder()); }

TFontBytes::TFontBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary | std::ios::ate);
  if (!In) return;
  const std::streamoff Size = In.tellg();
  if (Size <= 0 || Size > INT32_MAX) return;
  auto* Bytes = new (std::nothrow) char[static_cast<std::size_t>(Size)];
  if (Bytes == nullptr) return;
  In.seekg(0);
  if (!In.read(Bytes, Size)) {
    delete[] Bytes;
    return;
  }
  FData = Bytes;
  FSize = static_cast<std::size_t>(Size);
}

TFontBytes::~TFontBytes() { delete[] static_cast<char*>(FData); }

}  // namespace detail
