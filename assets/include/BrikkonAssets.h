// The game's pictures, sounds and window icon, built into the program: nothing is read from disk at run time.
// The files themselves live in assets/ (made by tools/make_assets.py) and are copied in byte for byte; which files
// there are, their order and their names come from the lists of AssetList.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "AssetList.h"

namespace BrikkonAssets {

// One entry of a list: its index, its name in the game's lists ("imgBackground", "Fall") and its file in assets/.
struct TListEntry {
  int Index;
  const char* Name;
  const char* File;
};

#define BRIKKON_LIST_ENTRY(Index, Name, File) TListEntry{Index, #Name, File},
inline constexpr std::array PictureList{BRIKKON_PICTURE_LIST(BRIKKON_LIST_ENTRY)};
inline constexpr std::array SoundList{BRIKKON_SOUND_LIST(BRIKKON_LIST_ENTRY)};
#undef BRIKKON_LIST_ENTRY

inline constexpr int PictureCount = static_cast<int>(PictureList.size());
inline constexpr int SoundCount = static_cast<int>(SoundList.size());

namespace detail {

constexpr std::size_t DecimalWidth(std::size_t Value) { return Value < 10 ? 1 : 1 + DecimalWidth(Value / 10); }

// The game indexes its lists by number, so an entry's index must be its place in the list.
constexpr bool IndexedInOrder(std::span<const TListEntry> List) {
  for (std::size_t I = 0; I < List.size(); ++I)
    if (List[I].Index != static_cast<int>(I)) return false;
  return true;
}

// Two entries of one name would make the game's names ambiguous.
constexpr bool NamesUnique(std::span<const TListEntry> List) {
  for (std::size_t I = 0; I < List.size(); ++I)
    for (std::size_t J = I + 1; J < List.size(); ++J)
      if (std::string_view(List[I].Name) == List[J].Name) return false;
  return true;
}

// "<index, zero-padded to the widest index>_<name><extension>", so that the folder lists the files in index order
// and a file says which entry it is.
constexpr bool FilesNamedByIndexAndName(std::span<const TListEntry> List, std::string_view Extension) {
  const std::size_t Width = DecimalWidth(List.empty() ? 0 : List.size() - 1);
  for (std::size_t I = 0; I < List.size(); ++I) {
    const std::string_view File = List[I].File;
    const std::string_view Name = List[I].Name;
    if (File.size() != Width + 1 + Name.size() + Extension.size()) return false;
    std::size_t Number = I;
    for (std::size_t Digit = Width; Digit-- > 0; Number /= 10)
      if (File[Digit] != static_cast<char>('0' + Number % 10)) return false;
    if (File[Width] != '_' || File.substr(Width + 1, Name.size()) != Name || !File.ends_with(Extension)) return false;
  }
  return true;
}

}  // namespace detail

static_assert(detail::IndexedInOrder(PictureList) && detail::IndexedInOrder(SoundList),
              "an entry's index must be its place in its list");
static_assert(detail::NamesUnique(PictureList) && detail::NamesUnique(SoundList), "a name is listed twice");
static_assert(detail::FilesNamedByIndexAndName(PictureList, ".bmp"), "a picture file is not named index_name.bmp");
static_assert(detail::FilesNamedByIndexAndName(SoundList, ".wav"), "a sound file is not named index_name.wav");

// Picture Index of the picture list: the whole BMP file. Empty for an index out of range.
std::span<const std::uint8_t> Picture(int Index);
// Sound Index of the sound list: the whole WAV file. Empty for an index out of range.
std::span<const std::uint8_t> Sound(int Index);
// The entry's name in the picture list; nullptr for an index out of range.
const char* PictureName(int Index);
// The entry's name in the sound list; nullptr for an index out of range.
const char* SoundName(int Index);
// The 32 x 32 window icon: rows top to bottom, four bytes a pixel (R, G, B, A), A 0 where the desktop shows through.
std::span<const std::uint8_t> IconRgba();

}  // namespace BrikkonAssets
