# Linux: SDL2 from the system, fontconfig for fonts, the settings in a registry-export file in the
# XDG configuration folder, X11's errors survived.
set(BRIKKON_BACKEND_base linux)
set(BRIKKON_BACKEND_store linux)
# The loop waits as the null system does, through SDL.
set(BRIKKON_BACKEND_app linux null)
set(BRIKKON_BACKEND_video linux)
set(BRIKKON_BACKEND_audio threaded)

set(BRIKKON_ASSET_FORMAT elf)

set(BRIKKON_TEST_SYSTEM linux)
# The real program in a real X server, under each window manager.
set(BRIKKON_TEST_E2E ON)

function(brikkon_platform_libraries)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  target_link_libraries(brikkon_sdl INTERFACE PkgConfig::SDL2)
  # SDL2_ttf and fontconfig are loaded when text is first drawn, not linked: only their headers.
  target_include_directories(brikkon_text SYSTEM INTERFACE ${SDL2_TTF_INCLUDE_DIRS} ${FONTCONFIG_INCLUDE_DIRS})
  target_link_libraries(brikkon_text INTERFACE ${CMAKE_DL_LIBS})
endfunction()

# The C++ runtime is linked into the program: the shared one is mapped and relocated whole when
# the program loads, about 0.9 MB resident for the little of it the game calls. A distribution
# that wants the shared one (its updates, its pages shared with the desktop's other programs)
# turns this off. The sanitizers need the shared one.
option(BRIKKON_STATIC_CXX_RUNTIME "Link the C++ runtime into the program" ON)

# The desktop finds the program by its menu entry and icon, which are installed beside it.
function(brikkon_platform_program target)
  if(BRIKKON_STATIC_CXX_RUNTIME AND NOT BRIKKON_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# The test programs need nothing of the program's own.
function(brikkon_platform_test_program target)
endfunction()
