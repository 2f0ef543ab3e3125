// How the embedded files are laid out in an ELF object (Linux): read-only data, the symbols kept
// inside the program.
#pragma once

#define BRIKKON_INCBIN_BEGIN ".pushsection .rodata\n"
#define BRIKKON_INCBIN_END ".popsection\n"
// The sounds in a section of their own, which the linker puts after the read-only data, at the
// end of the program's read-only part: the kernel maps a file's pages in runs of 64 kB around
// each page read, and data read at start-up right beside them would bring most of a sound along.
// Starting on such a run (the section's alignment), no page of theirs is mapped until a sound is
// played.
#define BRIKKON_INCBIN_SOUNDS_BEGIN ".pushsection brikkon_sounds,\"a\",@progbits\n"
#define BRIKKON_INCBIN_SOUNDS_ALIGN BRIKKON_INCBIN_SOUNDS_BEGIN ".balign 65536\n" BRIKKON_INCBIN_END
#define BRIKKON_INCBIN_HIDE(Symbol) ".hidden " Symbol "\n"
#define BRIKKON_INCBIN_VISIBILITY __attribute__((visibility("hidden")))
// The symbols' sizes are not needed.
#define BRIKKON_INCBIN_SIZE(Symbol, Bytes) ""
