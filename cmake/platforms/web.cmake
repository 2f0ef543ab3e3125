# The browser, built with Emscripten (scripts/web/build-deps.sh builds SDL2, SDL2_ttf and FreeType
# for it; emcmake or Emscripten's toolchain file picks this profile): one thread, the page's; the
# loop suspended (Asyncify) while it waits for the player or the next deadline; the settings in
# the page's local storage; the interface font in the page's data file and a fallback for Chinese,
# Japanese and Korean fetched when first needed. Where the null system is exactly right (the
# player's folders, the display's errors and scale, no controller to watch, the text library
# linked in), the profile takes its files.
set(BRIKKON_BACKEND_base null)
set(BRIKKON_BACKEND_store web)
set(BRIKKON_BACKEND_app web null)
set(BRIKKON_BACKEND_video web null)
set(BRIKKON_BACKEND_audio mainthread)

set(BRIKKON_ASSET_FORMAT wasm)

# The tests run in a real browser against the page (tests/web/), not as test programs.
set(BRIKKON_TEST_SYSTEM null)
set(BRIKKON_TEST_E2E OFF)

if(NOT DEFINED BRIKKON_WEB_DEPS AND DEFINED ENV{BRIKKON_WEB_DEPS})
  set(BRIKKON_WEB_DEPS "$ENV{BRIKKON_WEB_DEPS}")
endif()
set(BRIKKON_WEB_DEPS "${BRIKKON_WEB_DEPS}" CACHE PATH
    "Prefix of the libraries built for the browser (the output of scripts/web/build-deps.sh)")

# The interface font, in the page's data file at the root of the program's file system.
find_file(BRIKKON_SHIPPED_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_CMAKE_FIND_ROOT_PATH)

# Exceptions are the game's error boxes: thrown and caught, not the end of the page.
add_compile_options(-fexceptions)

function(brikkon_platform_libraries)
  # Emscripten's toolchain searches only its own system root; the libraries are in theirs.
  list(PREPEND CMAKE_FIND_ROOT_PATH "${BRIKKON_WEB_DEPS}")
  list(APPEND CMAKE_PREFIX_PATH "${BRIKKON_WEB_DEPS}")
  find_package(SDL2 CONFIG REQUIRED)
  find_package(SDL2_ttf CONFIG REQUIRED)
  find_package(Freetype REQUIRED)
  target_link_libraries(brikkon_sdl INTERFACE SDL2::SDL2-static)
  # SDL2_ttf's static package names neither SDL2 nor FreeType, which must follow it on the link line.
  target_link_libraries(brikkon_text INTERFACE SDL2_ttf::SDL2_ttf-static SDL2::SDL2-static Freetype::Freetype)
endfunction()

# The program is a script, its WebAssembly and a data file, which the page (data/web/index.html)
# loads and starts on the player's first gesture.
function(brikkon_platform_program target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # SDL's audio needs two of Emscripten's library functions whose names begin with "$": a
  # response file keeps the shell and the build tool from taking the "$" for themselves.
  set(functions ${PROJECT_BINARY_DIR}/web-library-functions.txt)
  file(WRITE ${functions} "$autoResumeAudioContext\n$dynCall\n")
  target_link_options(${target} PRIVATE
    -fexceptions
    # The loop keeps its shape: the program is suspended while it waits, the page is not.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${functions}"
    # The page starts the program on the first gesture, and hears of its end.
    -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
    -sEXPORTED_RUNTIME_METHODS=callMain,ENV,FS
    # The page's side of the storage and the fonts hands strings and bytes over in the program's memory.
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -sENVIRONMENT=web
    "SHELL:--preload-file ${BRIKKON_SHIPPED_FONT}@/DejaVuSans.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${BRIKKON_SHIPPED_FONT})
endfunction()

function(brikkon_platform_test_program target)
endfunction()
