#include "ColorTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

constexpr std::size_t FileHeaderSize = 14;

TRGBQuad Rgb(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue) {
  TRGBQuad Colour;
  Colour.rgbRed = Red;
  Colour.rgbGreen = Green;
  Colour.rgbBlue = Blue;
  return Colour;
}

std::uint32_t ReadLe(std::span<const std::uint8_t> Bytes, std::size_t Offset, std::size_t Count) {
  std::uint32_t Value = 0;
  for (std::size_t I = Count; I-- > 0;) Value = Value << 8 | Bytes[Offset + I];
  return Value;
}

// The colours of a BMP's palette as stored (reserved bytes dropped); empty for a picture without one
// (more than 8 bits per pixel) or bytes that are not a bitmap.
std::vector<TRGBQuad> PaletteOf(std::span<const std::uint8_t> File) {
  if (File.size() < FileHeaderSize + 12 || File[0] != 'B' || File[1] != 'M') return {};
  const std::uint32_t InfoSize = ReadLe(File, FileHeaderSize, 4);
  // The old 12-byte core header stores 3-byte palette entries; every later header 4-byte ones.
  const bool Core = InfoSize == 12;
  if (!Core && (InfoSize < 40 || File.size() < FileHeaderSize + 40)) return {};
  const std::uint32_t Bits = ReadLe(File, FileHeaderSize + (Core ? 10 : 14), 2);
  if (Bits == 0 || Bits > 8) return {};
  std::uint32_t Count = Core ? 0 : ReadLe(File, FileHeaderSize + 32, 4);
  if (Count == 0 || Count > (1u << Bits)) Count = 1u << Bits;
  const std::size_t EntrySize = Core ? 3 : 4;
  const std::size_t Start = FileHeaderSize + InfoSize;
  std::vector<TRGBQuad> Palette;
  for (std::size_t I = 0; I < Count; ++I) {
    const std::size_t At = Start + I * EntrySize;
    if (At + 3 > File.size()) break;
    Palette.push_back(Rgb(File[At + 2], File[At + 1], File[At]));
  }
  return Palette;
}

}  // namespace

TColorTable BuildPictureColorTable(std::span<const std::span<const std::uint8_t>> Pictures) {
  TColorTable Table{};
  std::array<bool, 256> Used{};
  const std::array<TRGBQuad, 16> System = {Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
                                           Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
                                           Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
                                           Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};
  for (std::size_t I = 0; I < 8; ++I) {
    Table[I] = System[I];
    Table[248 + I] = System[8 + I];
    Used[I] = Used[248 + I] = true;
  }

  // Offers one colour: kept in the lowest free entry unless some used entry has it already.
  // Returns false once the table is full.
  auto Offer = [&](const TRGBQuad& Colour) {
    for (std::size_t I = 0; I < Table.size(); ++I)
      if (Used[I] && Table[I] == Colour) return true;
    const auto Free = std::find(Used.begin(), Used.end(), false);
    if (Free == Used.end()) return false;
    const auto Index = static_cast<std::size_t>(Free - Used.begin());
    Table[Index] = Colour;
    Used[Index] = true;
    return std::find(Used.begin(), Used.end(), false) != Used.end();
  };

  for (const auto& Picture : Pictures) {
    std::vector<TRGBQuad> Palette = PaletteOf(Picture);
    if (Palette.empty()) continue;
    Palette.resize(256);  // a shorter palette is followed by black entries
    for (const TRGBQuad& Colour : Palette)
      if (!Offer(Colour)) return Table;
  }
  return Table;
}
