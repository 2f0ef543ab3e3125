# Cross-builds for 64-bit Windows with Debian's MinGW-w64, e.g.
#   cmake -S . -B build-windows \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DBRIKKON_MINGW_DEPS="$(scripts/windows/build-deps.sh)"
# cmake/mingw-w64-i686.cmake is its 32-bit twin (the prefix then from build-deps.sh i686).
# BRIKKON_MINGW_DEPS (a cache variable, or the environment variable of that name) is the prefix
# that scripts/windows/build-deps.sh fills with static SDL2, SDL2_ttf and FreeType: their CMake
# packages are found there and in the MinGW-w64 system root, never among the host's Linux
# libraries (pkg-config would answer with those).

set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRIKKON_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
