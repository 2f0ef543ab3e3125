// The Windows font finder, opened over a chosen folder for the font the program brings along;
// TFontFinder::Open uses the program's own folder. Platform-internal.
#pragma once

#include <memory>
#include <string>

namespace detail {

class TFontFinder;  // detail/FontFiles.h

// The interface font shipped beside the program (DejaVu Sans, the game's look on Linux), and the
// typeface it stands in for.
inline constexpr const wchar_t* ShippedFontFile = L"DejaVuSans.ttf";
inline constexpr const char* ShippedFontFamily = "MS Sans Serif";

// The system's fonts through DirectWrite, with ShippedFontFile in Folder (when it is there)
// drawing ShippedFontFamily. nullptr when DirectWrite cannot be had (said once on stderr).
std::unique_ptr<TFontFinder> OpenFontFinder(const std::wstring& Folder);

}  // namespace detail
