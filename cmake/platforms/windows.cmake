# Windows, cross-built with cmake/mingw-w64-x86_64.cmake (32-bit Windows: mingw-w64-i686.cmake):
# the static libraries of scripts/windows/build-deps.sh, the registry for the settings,
# DirectWrite for fonts, and the tests run under Wine.
set(BRIKKON_BACKEND_base windows)
set(BRIKKON_BACKEND_store windows)
# The loop waits as the null system does, through SDL.
set(BRIKKON_BACKEND_app windows null)
set(BRIKKON_BACKEND_video windows)
set(BRIKKON_BACKEND_audio threaded)

# The player's folders through the shell (and COM's allocator); the registry.
set(BRIKKON_LINKS_base shell32 ole32)
set(BRIKKON_LINKS_store advapi32)

set(BRIKKON_ASSET_FORMAT coff)

set(BRIKKON_TEST_SYSTEM windows)
# The test support prepares and reads the game's registry key.
set(BRIKKON_TEST_LINKS advapi32)
# The game's key names (VK_LEFT, ...) are its own in every test source, whatever a batch of test
# sources includes before them: <windows.h> leaves out its macros of the same names.
set(BRIKKON_TEST_DEFINITIONS NOVIRTUALKEYCODES)
set(BRIKKON_TEST_E2E OFF)
if(CMAKE_CROSSCOMPILING)
  # The programs see the build machine's files through Wine's drive Z:.
  set(BRIKKON_TEST_SOURCE_DIR "Z:${PROJECT_SOURCE_DIR}")
  # On Windows every test's settings store is the game's one registry key, and Wine keeps a
  # registry per prefix: each test holds a prefix of its own while it runs. scripts/windows/
  # test-windows.sh makes the prefixes and tells ctest of them; without that, run one at a time.
  set(BRIKKON_TEST_LOCK RESOURCE_GROUPS wineprefix:1)
endif()

function(brikkon_platform_libraries)
  # By their CMake packages (pkg-config would answer for Linux).
  find_package(SDL2 CONFIG REQUIRED)
  find_package(SDL2_ttf CONFIG REQUIRED)
  target_link_libraries(brikkon_sdl INTERFACE SDL2::SDL2-static)
  # SDL2_ttf's static package does not name SDL2, which must follow it on the link line.
  target_link_libraries(brikkon_text INTERFACE SDL2_ttf::SDL2_ttf-static SDL2::SDL2-static dwrite)
endfunction()

# Compiles a resource script made from data/windows/<name>.rc.in by windres straight into an object
# that target links: the project's compiler warnings are no options windres knows. The script may
# include the other scripts configured before it (they sit beside it).
function(brikkon_windows_resources target name)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/${name}.rc.in ${PROJECT_BINARY_DIR}/${name}.rc @ONLY)
  if(NOT CMAKE_RC_COMPILER)
    find_program(CMAKE_RC_COMPILER NAMES ${BRIKKON_MINGW_TRIPLET}-windres windres REQUIRED)
  endif()
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${target}-${name}.o)
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_RC_COMPILER} -O coff -i ${PROJECT_BINARY_DIR}/${name}.rc -o ${object}
    DEPENDS ${PROJECT_BINARY_DIR}/${name}.rc ${ARGN}
    COMMENT "Compiling the resources of ${target} (${name}.rc)"
    VERBATIM)
  target_sources(${target} PRIVATE ${object})
endfunction()

# The program's icon, in all its sizes (brikkon-icon.rc, which the program's resources include).
set(BRIKKON_WINDOWS_ICON ${PROJECT_SOURCE_DIR}/assets/icon/brikkon-windows.ico)
configure_file(${PROJECT_SOURCE_DIR}/data/windows/brikkon-icon.rc.in ${PROJECT_BINARY_DIR}/brikkon-icon.rc @ONLY)

# A windowed program: no console opens beside it (main() stays the entry point). Its icon, version
# information and manifest (monitor density awareness) are compiled in by windres.
function(brikkon_platform_program target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  # Windows versions have four numbers: the ones the project's version leaves out are 0.
  set(BRIKKON_VERSION_PARTS)
  foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
      list(APPEND BRIKKON_VERSION_PARTS 0)
    else()
      list(APPEND BRIKKON_VERSION_PARTS ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  list(JOIN BRIKKON_VERSION_PARTS "," BRIKKON_VERSION_COMMAS)
  list(JOIN BRIKKON_VERSION_PARTS "." BRIKKON_VERSION_DOTS)
  # The processor the manifest names must be the program's own, or Windows refuses to start it.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(BRIKKON_MANIFEST_ARCH amd64)
  else()
    set(BRIKKON_MANIFEST_ARCH x86)
  endif()
  set(BRIKKON_WINDOWS_MANIFEST ${PROJECT_BINARY_DIR}/brikkon.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/brikkon.manifest.in ${PROJECT_BINARY_DIR}/brikkon.manifest @ONLY)
  brikkon_windows_resources(${target} brikkon ${PROJECT_BINARY_DIR}/brikkon-icon.rc ${BRIKKON_WINDOWS_MANIFEST}
                            ${BRIKKON_WINDOWS_ICON})
endfunction()

# The window tests carry the program's icon as the program does, so that their windows find it
# where the game's window does; nothing else of the program's resources (the manifest would change
# how the tests' windows are scaled).
function(brikkon_platform_test_program target)
  brikkon_windows_resources(${target} brikkon-icon ${BRIKKON_WINDOWS_ICON})
endfunction()
