// The game's pictures, sounds and window icon, built into the program: nothing is read from disk at run time.
// The files themselves live in assets/ (made by tools/make_assets.py) and are copied in byte for byte.
#pragma once

#include <cstdint>
#include <span>

namespace BrikkonAssets {

inline constexpr int PictureCount = 27;
inline constexpr int SoundCount = 5;

// Picture Index (0..26) of the picture list: the whole BMP file. Empty for an index out of range.
std::span<const std::uint8_t> Picture(int Index);
// Sound Index (0..4) of the sound list: the whole WAV file. Empty for an index out of range.
std::span<const std::uint8_t> Sound(int Index);
// "imgBackground", "imgBlock1", ... ; nullptr for an index out of range.
const char* PictureName(int Index);
// "Fall", "SetCurrentBlock", "Startup", "ScoreChange", "ButtonClick"; nullptr for an index out of range.
const char* SoundName(int Index);
// The 32 x 32 window icon: rows top to bottom, four bytes a pixel (R, G, B, A), A 0 where the desktop shows through.
std::span<const std::uint8_t> IconRgba();

}  // namespace BrikkonAssets
