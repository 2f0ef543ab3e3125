// The font finder of a system without fonts of its own, opened over a chosen folder for the font
// the program brings along; TFontFinder::Open uses the program's own folder. Platform-internal.
#pragma once

#include <memory>
#include <string>

namespace detail {

class TFontFinder;  // detail/FontFiles.h

// The interface font shipped beside the program (DejaVu Sans, the game's look on every system).
inline constexpr const char* ShippedFontFile = "DejaVuSans.ttf";

// ShippedFontFile in Folder draws every typeface, when it is there; no font has a character it
// lacks. Never nullptr: a finder that finds nothing is still a finder.
std::unique_ptr<TFontFinder> OpenFontFinder(const std::string& Folder);

}  // namespace detail
