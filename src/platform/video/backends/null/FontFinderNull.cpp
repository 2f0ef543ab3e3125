// The shipped font's finder: the one font beside the program draws every typeface, and a
// character it lacks has no other font to come from (the canvas then draws the font's own
// missing-glyph box). Without the file, text is left out.
#include "FontFinderNull.h"

#include <filesystem>
#include <memory>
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

}  // namespace detail
