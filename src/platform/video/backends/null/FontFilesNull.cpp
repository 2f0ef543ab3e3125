// Fonts on a system that lists none: the one shipped beside the program draws every typeface, and
// a character it lacks has no other font to come from (the canvas then draws the font's own
// missing-glyph box). Without the file, text is left out. Font files are read whole into memory:
// no file mapping is assumed.
#include "FontFinderNull.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "detail/FontFiles.h"

namespace detail {
namespace {

class TShippedFontFinder final : public TFontFinder {
 public:
  explicit TShippedFontFinder(std::string AShipped) : FShipped(std::move(AShipped)) {}

  TFontFile Find(const std::string& /*Family*/, char32_t Code) override {
    if (Code != 0 || FShipped.empty()) return {};
    return {FShipped, 0};
  }

 private:
  std::string FShipped;  // the shipped font's path; empty when it is not there
};

// The folder of the running program, as SDL finds it; empty when it cannot.
std::string ProgramFolder() {
  char* Base = SDL_GetBasePath();
  if (Base == nullptr) return {};
  std::string Folder = Base;
  SDL_free(Base);
  return Folder;
}

}  // namespace

std::unique_ptr<TFontFinder> OpenFontFinder(const std::string& Folder) {
  std::string Shipped;
  if (!Folder.empty()) {
    const std::filesystem::path File = std::filesystem::path(Folder) / ShippedFontFile;
    std::error_code Error;
    if (std::filesystem::is_regular_file(File, Error)) Shipped = File.string();
  }
  return std::make_unique<TShippedFontFinder>(std::move(Shipped));
}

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
