// Pulls the asset files of AssetList.h into the program with the assembler's .incbin, so the bytes are exactly the
// files' bytes and the build (not the program) reads assets/. Each file gets a start label and a size word; CMake
// lists the files as dependencies of this source, so changing one rebuilds it.
// The declarations name the labels exactly as the assembly spells them: 32-bit Windows would
// otherwise look for them with a leading underscore.
#include "BrikkonAssets.h"

#include <array>
#include <cstddef>

#include "IncbinFormat.h"

#ifndef BRIKKON_ASSET_DIR
#error "BRIKKON_ASSET_DIR must name the assets folder"
#endif

// A file's bytes in the section Begin opens, its size with the read-only data: the sizes are read
// at start-up, the bytes of some files only later.
#define BRIKKON_INCBIN(Symbol, Path) BRIKKON_INCBIN_IN(BRIKKON_INCBIN_BEGIN, Symbol, Path)
#define BRIKKON_INCBIN_IN(Begin, Symbol, Path)                                                        \
  asm(Begin                                                                                           \
      ".balign 16\n"                                                                                  \
      ".globl " #Symbol "_data\n" BRIKKON_INCBIN_HIDE(#Symbol "_data") #Symbol                        \
      "_data:\n"                                                                                      \
      ".incbin \"" Path                                                                               \
      "\"\n"                                                                                          \
      "1:\n"                                                                                          \
      ".byte 0\n" BRIKKON_INCBIN_SIZE(#Symbol "_data", "1b + 1 - " #Symbol "_data")                   \
          BRIKKON_INCBIN_END BRIKKON_INCBIN_BEGIN                                                     \
      ".balign 8\n"                                                                                   \
      ".globl " #Symbol "_size\n" BRIKKON_INCBIN_HIDE(#Symbol "_size") #Symbol                        \
      "_size:\n"                                                                                      \
      ".8byte 1b - " #Symbol "_data\n" BRIKKON_INCBIN_SIZE(#Symbol "_size", "8") BRIKKON_INCBIN_END); \
  extern "C" BRIKKON_INCBIN_VISIBILITY const std::uint8_t Symbol##_data[] asm(#Symbol "_data");       \
  extern "C" BRIKKON_INCBIN_VISIBILITY const std::uint64_t Symbol##_size asm(#Symbol "_size");

#define BRIKKON_PICTURE_INCBIN(Index, Name, File) \
  BRIKKON_INCBIN(brikkon_picture_##Name, BRIKKON_ASSET_DIR "/pictures/" File)
// The sounds are read only when played: apart from the pictures and the rest of the program's
// data, where the format allows (IncbinFormat.h), so that none of them is in memory with the
// sound switched off.
#define BRIKKON_SOUND_INCBIN(Index, Name, File) \
  BRIKKON_INCBIN_IN(BRIKKON_INCBIN_SOUNDS_BEGIN, brikkon_sound_##Name, BRIKKON_ASSET_DIR "/sounds/" File)
BRIKKON_PICTURE_LIST(BRIKKON_PICTURE_INCBIN)
BRIKKON_INCBIN(brikkon_icon_rgba, BRIKKON_ASSET_DIR "/icon/" BRIKKON_ICON_RGBA_FILE)
asm(BRIKKON_INCBIN_SOUNDS_ALIGN);
BRIKKON_SOUND_LIST(BRIKKON_SOUND_INCBIN)
#undef BRIKKON_PICTURE_INCBIN
#undef BRIKKON_SOUND_INCBIN

namespace BrikkonAssets {
namespace {

struct TEntry {
  const std::uint8_t* Data;
  const std::uint64_t* Size;

  std::span<const std::uint8_t> Bytes() const { return {Data, static_cast<std::size_t>(*Size)}; }
};

#define BRIKKON_PICTURE_ENTRY(Index, Name, File) TEntry{brikkon_picture_##Name##_data, &brikkon_picture_##Name##_size},
#define BRIKKON_SOUND_ENTRY(Index, Name, File) TEntry{brikkon_sound_##Name##_data, &brikkon_sound_##Name##_size},
const std::array<TEntry, PictureCount> Pictures = {{BRIKKON_PICTURE_LIST(BRIKKON_PICTURE_ENTRY)}};
const std::array<TEntry, SoundCount> Sounds = {{BRIKKON_SOUND_LIST(BRIKKON_SOUND_ENTRY)}};
#undef BRIKKON_PICTURE_ENTRY
#undef BRIKKON_SOUND_ENTRY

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
  return InRange(Index, PictureCount) ? PictureList[static_cast<std::size_t>(Index)].Name : nullptr;
}

const char* SoundName(int Index) {
  return InRange(Index, SoundCount) ? SoundList[static_cast<std::size_t>(Index)].Name : nullptr;
}

std::span<const std::uint8_t> IconRgba() {
  return {brikkon_icon_rgba_data, static_cast<std::size_t>(brikkon_icon_rgba_size)};
}

}  // namespace BrikkonAssets
