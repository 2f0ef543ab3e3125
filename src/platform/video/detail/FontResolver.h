// Text fonts for the canvas: a typeface name resolved through fontconfig to an installed
// font file, opened with SDL2_ttf once per size and kept for the life of the process.
// Platform-internal: includes SDL.
#pragma once

#include <SDL_ttf.h>

#include <string>

// The font of Family (regular style) for a canvas font height: a positive Height is the height of a
// line in pixels (the largest size whose line is not taller, the smallest size when even that is);
// a negative one is the size of the letters' em square in pixels; 0 is the default height.
// nullptr when no font can be opened (text then draws nothing).
TTF_Font* CanvasFont(const std::string& Family, int Height);

// Text with every byte sequence that is not valid UTF-8 replaced by U+FFFD, so that no
// name read from the settings store can trip the text renderer.
std::string SanitizeUtf8(const std::string& Text);
