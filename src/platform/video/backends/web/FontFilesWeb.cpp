// Fonts in a browser: the page's data file holds the interface font (DejaVu Sans, the game's
// look everywhere) at the root of the program's file system, where the null system's finder
// looks beside the program. A character it lacks is drawn with a fallback font for Chinese,
// Japanese and Korean (WenQuanYi Micro Hei, 5 MB), which the page fetches from beside itself
// only when a name first needs it, so that the first load stays small: the drawing waits for it
// (the program is suspended meanwhile, the page is not).
#include <emscripten.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "backends/null/FontFinderNull.h"
#include "detail/FontFiles.h"

namespace detail {
namespace {

// Where the page's script finds the fallback font, and where the program then reads it.
constexpr const char* FallbackUrl = "fonts/wqy-microhei.ttc";
constexpr const char* FallbackPath = "/fonts/wqy-microhei.ttc";

// clang-format off
// Fetches Url into the program's file system at Path; false when it cannot be had.
EM_ASYNC_JS(int, BrikkonFetchFont, (const char* Url, const char* Path), {
  try {
    const response = await fetch(UTF8ToString(Url));
    if (!response.ok) return 0;
    const bytes = new Uint8Array(await response.arrayBuffer());
    const path = UTF8ToString(Path);
    FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
    FS.writeFile(path, bytes);
    return 1;
  } catch (e) {
    return 0;
  }
});

// A file's bytes copied into the program's memory (malloc), their count in *Size; null when
// the file cannot be read.
EM_JS(void*, BrikkonReadFile, (const char* Path, size_t* Size), {
  try {
    const bytes = FS.readFile(UTF8ToString(Path));
    const out = _malloc(bytes.length);
    if (!out) return 0;
    HEAPU8.set(bytes, out);
    HEAPU32[Size >> 2] = bytes.length;
    return out;
  } catch (e) {
    return 0;
  }
});
// clang-format on

class TPageFontFinder final : public TFontFinder {
 public:
  TFontFile Find(const std::string& Family, char32_t Code) override {
    if (Code == 0) return FShipped->Find(Family, 0);
    if (!FFetched) {
      FFetched = true;
      FHaveFallback = BrikkonFetchFont(FallbackUrl, FallbackPath) != 0;
    }
    if (!FHaveFallback) return {};
    return {FallbackPath, 0};
  }

 private:
  std::unique_ptr<TFontFinder> FShipped = OpenFontFinder("/");
  bool FFetched = false;  // one attempt for the whole run
  bool FHaveFallback = false;
};

}  // namespace

std::unique_ptr<TFontFinder> TFontFinder::Open() { return std::make_unique<TPageFontFinder>(); }

TFontBytes::TFontBytes(const std::string& Path) {
  std::size_t Size = 0;
  void* Bytes = BrikkonReadFile(Path.c_str(), &Size);
  if (Bytes == nullptr) return;
  FData = Bytes;
  FSize = Size;
}

TFontBytes::~TFontBytes() { std::free(FData); }

}  // namespace detail
