# No system of its own: SDL2, SDL2_ttf and the standard library only. The settings are kept in
# memory for the life of the process, no font is found but the one shipped beside the program, and
# the display has no errors and no scale. The start of a port to a system that has nothing yet, or
# a build for tools that need no desktop. SDL2 and SDL2_ttf come from the build machine's
# pkg-config, and its object format lays out the assets.
set(BRIKKON_BACKEND_base null)
set(BRIKKON_BACKEND_store null)
set(BRIKKON_BACKEND_app null)
set(BRIKKON_BACKEND_video null)
set(BRIKKON_BACKEND_audio null)

set(BRIKKON_ASSET_FORMAT elf)

# The interface font the program brings along (the video backend finds no other), from the build
# machine's fonts-dejavu-core.
find_file(BRIKKON_SHIPPED_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED)
set(BRIKKON_SHIPPED_FILES ${BRIKKON_SHIPPED_FONT})

set(BRIKKON_TEST_SYSTEM null)
set(BRIKKON_TEST_E2E OFF)

function(brikkon_platform_libraries)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
  target_link_libraries(brikkon_sdl INTERFACE PkgConfig::SDL2)
  # Linked in, as on Windows: no system library loader is assumed.
  target_link_libraries(brikkon_text INTERFACE PkgConfig::SDL2_TTF PkgConfig::SDL2)
endfunction()

function(brikkon_platform_program target)
endfunction()

# The test programs need nothing of the program's own.
function(brikkon_platform_test_program target)
endfunction()
