// Pulls the asset files into the program with the assembler's .incbin, so the bytes are exactly the files' bytes
// and the build (not the program) reads assets/. Each file gets a start label and a size word; CMake lists the
// files as dependencies of this source, so changing one rebuilds it.
#include "BrikkonAssets.h"

#include <array>
#include <cstddef>

#ifndef BRIKKON_ASSET_DIR
#error "BRIKKON_ASSET_DIR must name the assets folder"
#endif

#define BRIKKON_INCBIN(Symbol, Path)                                                   \
  asm(".pushsection .rodata\n"                                                         \
      ".balign 16\n"                                                                   \
      ".globl " #Symbol                                                                \
      "_data\n"                                                                        \
      ".hidden " #Symbol "_data\n" #Symbol                                             \
      "_data:\n"                                                                       \
      ".incbin \"" Path                                                                \
      "\"\n"                                                                           \
      "1:\n"                                                                           \
      ".byte 0\n"                                                                      \
      ".balign 8\n"                                                                    \
      ".globl " #Symbol                                                                \
      "_size\n"                                                                        \
      ".hidden " #Symbol "_size\n" #Symbol                                             \
      "_size:\n"                                                                       \
      ".8byte 1b - " #Symbol                                                           \
      "_data\n"                                                                        \
      ".popsection\n");                                                                \
  extern "C" __attribute__((visibility("hidden"))) const std::uint8_t Symbol##_data[]; \
  extern "C" __attribute__((visibility("hidden"))) const std::uint64_t Symbol##_size;

#define BRIKKON_PICTURE(Index, Name) \
  BRIKKON_INCBIN(brikkon_picture_##Index, BRIKKON_ASSET_DIR "/pictures/" #Index "_" #Name ".bmp")
#define BRIKKON_SOUND(Index, Name) \
  BRIKKON_INCBIN(brikkon_sound_##Index, BRIKKON_ASSET_DIR "/sounds/" #Index "_" #Name ".wav")
#define BRIKKON_ICON(Name, File) BRIKKON_INCBIN(brikkon_icon_##Name, BRIKKON_ASSET_DIR "/icon/" File)
#include "AssetFiles.h"
#undef BRIKKON_PICTURE
#undef BRIKKON_SOUND
#undef BRIKKON_ICON

namespace BrikkonAssets {
namespace {

struct TEntry {
  const char* Name;
  const std::uint8_t* Data;
  const std::uint64_t* Size;

  std::span<const std::uint8_t> Bytes() const { return {Data, static_cast<std::size_t>(*Size)}; }
};

#define BRIKKON_PICTURE(Index, Name) TEntry{#Name, brikkon_picture_##Index##_data, &brikkon_picture_##Index##_size},
#define BRIKKON_SOUND(Index, Name)
#define BRIKKON_ICON(Name, File)
const std::array<TEntry, PictureCount> Pictures = {{
#include "AssetFiles.h"
}};
#undef BRIKKON_PICTURE
#undef BRIKKON_SOUND

#define BRIKKON_PICTURE(Index, Name)
#define BRIKKON_SOUND(Index, Name) TEntry{#Name, brikkon_sound_##Index##_data, &brikkon_sound_##Index##_size},
const std::array<TEntry, SoundCount> Sounds = {{
#include "AssetFiles.h"
}};
#undef BRIKKON_PICTURE
#undef BRIKKON_SOUND
#undef BRIKKON_ICON

bool InRange(int Index, int Count) { return Index >= 0 && Index < Count; }

}  // namespace

std::span<const std::uint8_t> Picture(int Index) {
  return InRange(Index, PictureCount) ? Pictures[static_cast<std::size_t>(Index)].Bytes()
                                      : std::span<const std::uint8_t>{};
}

std::span<const std::uint8_t> Sound(int Index) {
  return InRange(Index, SoundCount) ? Sounds[static_cast<std::size_t>(Index)].Bytes() : std::span<const std::uint8_t>{};
}

const char* PictureName(int Index) {
  return InRange(Index, PictureCount) ? Pictures[static_cast<std::size_t>(Index)].Name : nullptr;
}

const char* SoundName(int Index) {
  return InRange(Index, SoundCount) ? Sounds[static_cast<std::size_t>(Index)].Name : nullptr;
}

std::span<const std::uint8_t> IconRgba() {
  return {brikkon_icon_IconRgba_data, static_cast<std::size_t>(brikkon_icon_IconRgba_size)};
}

}  // namespace BrikkonAssets
