// How the embedded files are laid out in a WebAssembly object (the browser): a data section of
// their own, each symbol a data object with its size (the linker keeps a data symbol by its
// size), hidden inside the program. WebAssembly's assembler has no section stack: the compiler
// names the section of everything it emits after.
#pragma once

#define BRIKKON_INCBIN_BEGIN ".section .rodata.brikkon_assets,\"\",@\n"
// The sounds with the rest.
#define BRIKKON_INCBIN_SOUNDS_BEGIN BRIKKON_INCBIN_BEGIN
#define BRIKKON_INCBIN_SOUNDS_ALIGN ""
#define BRIKKON_INCBIN_END ""
#define BRIKKON_INCBIN_HIDE(Symbol) ".hidden " Symbol "\n.type " Symbol ",@object\n"
#define BRIKKON_INCBIN_VISIBILITY __attribute__((visibility("hidden")))
#define BRIKKON_INCBIN_SIZE(Symbol, Bytes) ".size " Symbol ", " Bytes "\n"
