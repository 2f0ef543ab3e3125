// The picture list's table of 256 colours, handed to the drawing surface as its palette for 8-bit displays.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// One colour of a table, laid out as in a bitmap file's palette.
struct TRGBQuad {
  std::uint8_t rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;

  friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

using TColorTable = std::array<TRGBQuad, 256>;

// The table of the picture list: entries 0-7 and 248-255 are the sixteen system colours; the rest are filled from
// the palettes of the pictures in index order, each colour once, into the lowest free entry, until none is free.
// Pictures are BMP file bytes. One with more than 8 bits per pixel has no palette and adds nothing; a palette
// shorter than 256 entries counts as followed by black ones. Entries never filled stay black.
TColorTable BuildPictureColorTable(std::span<const std::span<const std::uint8_t>> Pictures);
