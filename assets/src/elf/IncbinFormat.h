// How the embedded files are laid out in an ELF object (Linux): read-only data, the symbols kept
// inside the program.
#pragma once

#define BRIKKON_INCBIN_BEGIN ".pushsection .rodata\n"
#define BRIKKON_INCBIN_END ".popsection\n"
#define BRIKKON_INCBIN_HIDE(Symbol) ".hidden " Symbol "\n"
#define BRIKKON_INCBIN_VISIBILITY __attribute__((visibility("hidden")))
// The symbols' sizes are not needed.
#define BRIKKON_INCBIN_SIZE(Symbol, Bytes) ""
