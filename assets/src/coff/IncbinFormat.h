// How the embedded files are laid out in a PE/COFF object (Windows): read-only data; an
// executable exports nothing, so there is nothing to hide.
#pragma once

#define BRIKKON_INCBIN_BEGIN ".section .rdata,\"dr\"\n"
// The sounds with the rest.
#define BRIKKON_INCBIN_SOUNDS_BEGIN BRIKKON_INCBIN_BEGIN
#define BRIKKON_INCBIN_SOUNDS_ALIGN ""
#define BRIKKON_INCBIN_END ".text\n"
#define BRIKKON_INCBIN_HIDE(Symbol) ""
#define BRIKKON_INCBIN_VISIBILITY
// The symbols' sizes are not needed.
#define BRIKKON_INCBIN_SIZE(Symbol, Bytes) ""
