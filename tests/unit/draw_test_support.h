// Small synthetic BMP files and pixel helpers for the drawing tests.
#pragma once

#include <cstdint>
#include <vector>

#include "DXDraws.h"

namespace drawtest {

inline constexpr std::uint32_t White = 0xFFFFFF;

// A colour by its red, green and blue levels, 0 to 255.
struct TRgb {
  int R, G, B;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

// A BMP file (bottom-up rows, each padded to four bytes) of Width × Height pixels at Bits per pixel.
// Pixels are given top row first: 0x00RRGGBB for 24 bits, palette indices for 4 and 8 bits;
// Palette entries are 0x00RRGGBB.
inline std::vector<std::uint8_t> MakeBmp(int Width, int Height, int Bits, const std::vector<std::uint32_t>& Pixels,
                                         const std::vector<std::uint32_t>& Palette = {}) {
  const int RowBytes = ((Width * Bits + 31) / 32) * 4;
  const int PaletteBytes = static_cast<int>(Palette.size()) * 4;
  const int Offset = 14 + 40 + PaletteBytes;
  const int FileSize = Offset + RowBytes * Height;
  std::vector<std::uint8_t> File;
  const auto Put16 = [&File](int Value) {
    File.push_back(static_cast<std::uint8_t>(Value & 0xFF));
    File.push_back(static_cast<std::uint8_t>((Value >> 8) & 0xFF));
  };
  const auto Put32 = [&File](std::uint32_t Value) {
    for (int Shift = 0; Shift < 32; Shift += 8) File.push_back(static_cast<std::uint8_t>((Value >> Shift) & 0xFF));
  };
  File.push_back('B');
  File.push_back('M');
  Put32(static_cast<std::uint32_t>(FileSize));
  Put32(0);
  Put32(static_cast<std::uint32_t>(Offset));
  Put32(40);
  Put32(static_cast<std::uint32_t>(Width));
  Put32(static_cast<std::uint32_t>(Height));
  Put16(1);
  Put16(Bits);
  Put32(0);
  Put32(static_cast<std::uint32_t>(RowBytes * Height));
  Put32(2835);
  Put32(2835);
  Put32(static_cast<std::uint32_t>(Palette.size()));
  Put32(0);
  for (std::uint32_t Colour : Palette) Put32(Colour & 0xFFFFFF);  // stored B, G, R, 0
  for (int Y = Height - 1; Y >= 0; --Y) {
    std::vector<std::uint8_t> Row(static_cast<std::size_t>(RowBytes), 0);
    for (int X = 0; X < Width; ++X) {
      const std::uint32_t Value = Pixels[static_cast<std::size_t>(Y * Width + X)];
      if (Bits == 24) {
        Row[static_cast<std::size_t>(X * 3)] = static_cast<std::uint8_t>(Value & 0xFF);
        Row[static_cast<std::size_t>(X * 3 + 1)] = static_cast<std::uint8_t>((Value >> 8) & 0xFF);
        Row[static_cast<std::size_t>(X * 3 + 2)] = static_cast<std::uint8_t>((Value >> 16) & 0xFF);
      } else if (Bits == 8) {
        Row[static_cast<std::size_t>(X)] = static_cast<std::uint8_t>(Value);
      } else if (Bits == 4) {
        auto& Byte = Row[static_cast<std::size_t>(X / 2)];
        Byte = static_cast<std::uint8_t>(Byte | ((Value & 0xF) << (X % 2 == 0 ? 4 : 0)));
      }
    }
    File.insert(File.end(), Row.begin(), Row.end());
  }
  return File;
}

// A picture of one colour.
inline std::vector<std::uint8_t> SolidBmp(int Width, int Height, std::uint32_t Colour) {
  return MakeBmp(Width, Height, 24, std::vector<std::uint32_t>(static_cast<std::size_t>(Width * Height), Colour));
}

// The pixels of Rect on Surface that are not Colour.
inline int CountOther(const TDirectDrawSurface& Surface, const TRect& Rect, std::uint32_t Colour) {
  int Count = 0;
  for (int Y = Rect.Top; Y < Rect.Bottom; ++Y)
    for (int X = Rect.Left; X < Rect.Right; ++X)
      if (Surface.Pixel(X, Y) != Colour) ++Count;
  return Count;
}

// The pixels of Surface outside Rect that are not Colour.
inline int CountOtherOutside(const TDirectDrawSurface& Surface, const TRect& Rect, std::uint32_t Colour) {
  int Count = 0;
  for (int Y = 0; Y < Surface.Height(); ++Y)
    for (int X = 0; X < Surface.Width(); ++X) {
      const bool Inside = X >= Rect.Left && X < Rect.Right && Y >= Rect.Top && Y < Rect.Bottom;
      if (!Inside && Surface.Pixel(X, Y) != Colour) ++Count;
    }
  return Count;
}

}  // namespace drawtest
