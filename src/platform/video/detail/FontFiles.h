// The system's side of text: which installed font file draws a typeface or a character, and
// reading a font file. The build picks the system's own (backends/<system>/): on Linux
// fontconfig and a memory mapping. Platform-internal.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <tuple>

namespace detail {

struct TFontFile {
  std::string Path;
  int Index = 0;  // the face within a collection
  bool operator<(const TFontFile& Other) const { return std::tie(Path, Index) < std::tie(Other.Path, Other.Index); }
};

class TFontFinder {
 public:
  // The system's font lookup, ready; nullptr when it cannot be had (said once on stderr).
  static std::unique_ptr<TFontFinder> Open();
  virtual ~TFontFinder() = default;
  // The installed regular, upright outline font that best matches Family and, when Code is not
  // 0, has that character: among the fonts that have it, the one closest to the family. An
  // empty path when there is none.
  virtual TFontFile Find(const std::string& Family, char32_t Code) = 0;
};

// A font file's bytes, read-only, for the life of the object; empty when it cannot be read.
class TFontBytes {
 public:
  explicit TFontBytes(const std::string& Path);
  ~TFontBytes();
  TFontBytes(const TFontBytes&) = delete;
  TFontBytes& operator=(const TFontBytes&) = delete;
  const void* Data() const { return FData; }
  std::size_t Size() const { return FSize; }

 private:
  void* FData = nullptr;
  std::size_t FSize = 0;
};

}  // namespace detail
