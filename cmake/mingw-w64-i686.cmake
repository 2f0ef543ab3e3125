# Cross-builds for 32-bit (x86) Windows with Debian's MinGW-w64, e.g.
#   cmake -S . -B build-windows-x86 \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
#         -DBRIKKON_MINGW_DEPS="$(scripts/windows/build-deps.sh i686)"
# Everything else as for 64-bit Windows (cmake/mingw-w64-x86_64.cmake, cmake/mingw-w64-common.cmake).

set(CMAKE_SYSTEM_PROCESSOR i686)
set(BRIKKON_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
