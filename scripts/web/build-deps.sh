#!/usr/bin/env bash
# Builds the libraries the browser program links statically (SDL2, SDL2_ttf, FreeType) to
# WebAssembly with Debian's Emscripten, from Debian 12's own source packages at the versions
# Debian 12 ships (Emscripten's own ports would download them from elsewhere), and prints the
# prefix that holds them (for -DBRIKKON_WEB_DEPS=...). Installs Debian's emscripten when it is
# missing.
#
# The prefix lives in a cache outside the clone, ${BRIKKON_CACHE:-/var/cache/brikkon}/web-deps/,
# beside the Windows libraries and kept the same way (scripts/lib/deps-cache.sh): under a key made
# of the source versions, the Emscripten package's version and this script's and the shared cache
# script's contents, built under a lock, fetched with an apt of its own.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
deps_name=web/build-deps.sh
# shellcheck source=../lib/deps-cache.sh
source "$root/scripts/lib/deps-cache.sh"

# Source packages and their exact Debian versions (those of Debian 12, "bookworm").
sdl2_version=2.26.5+dfsg-1
sdl2_ttf_version=2.20.1+dfsg-2
freetype_version=2.12.1+dfsg-5+deb12u4

if ! command -v emcc >/dev/null; then
  say "installing Debian's emscripten"
  sudo_=()
  [[ $(id -u) -eq 0 ]] || sudo_=(sudo)
  "${sudo_[@]}" apt-get install -y -q --no-install-recommends emscripten >&2
fi
for tool in emcc cmake ninja apt-get dpkg-source flock sha256sum; do
  command -v "$tool" >/dev/null || {
    say "$tool is missing (scripts/setup.sh --web installs it)"
    exit 1
  }
done
# Debian's Emscripten finds its JavaScript modules there; a node from elsewhere on the PATH does
# not look there by itself (optimised links then fail with "Cannot find module 'acorn'").
export NODE_PATH=/usr/share/nodejs
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

compilers() {
  dpkg-query -W -f='${Package} ${Version}\n' emscripten clang-14 binaryen 2>/dev/null || true
  emcc --version 2>&1 | head -n 1
  cmake --version | head -n 1
}
hash=$({ cat "$0" "$root/scripts/lib/deps-cache.sh"; compilers; } | sha256sum | cut -c1-12)
key="sdl2-${sdl2_version}_ttf-${sdl2_ttf_version}_ft-${freetype_version}_${hash}"
deps_cache_open "${BRIKKON_CACHE:-/var/cache/brikkon}/web-deps" "$key"

deps_fetch_sources "libsdl2=$sdl2_version" "libsdl2-ttf=$sdl2_ttf_version" "freetype=$freetype_version"

# The options every library is configured with (deps_build adds its own). Emscripten's toolchain
# searches only its own system root: the libraries built before are found through the roots.
common=(-G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$staged"
  -DCMAKE_PREFIX_PATH="$staged"
  -DBUILD_SHARED_LIBS=OFF)
# As for Windows: TrueType fonts only, FreeType's own copy of zlib.
deps_build freetype \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# The page is single-threaded: threads would need cross-origin isolation from every host.
deps_build libsdl2 \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
deps_build libsdl2-ttf \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

deps_licences
deps_cache_close "$(printf 'sdl2 %s\nsdl2-ttf %s\nfreetype %s' "$sdl2_version" "$sdl2_ttf_version" "$freetype_version")"
