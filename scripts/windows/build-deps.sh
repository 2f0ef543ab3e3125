#!/usr/bin/env bash
# Cross-builds the libraries the Windows program links statically (SDL2, SDL2_ttf, FreeType) for
# 64-bit or 32-bit Windows with MinGW-w64, from Debian 12's own source packages at the versions
# Debian 12 ships, and prints the prefix that holds them (for -DBRIKKON_MINGW_DEPS=...). Needs the
# packages of `scripts/setup.sh --windows`.
#
#   scripts/windows/build-deps.sh [x86_64|i686]     (x86_64 when not given)
#
# The prefix lives in a cache outside the clone, ${BRIKKON_CACHE:-/var/cache/brikkon}/mingw-deps/,
# under a key made of the architecture, the source versions, the compiler's version and this
# script's, the shared cache script's and the toolchain files' contents, built under a lock and
# fetched with an apt of its own as scripts/lib/deps-cache.sh describes.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
arch=${1:-x86_64}
case "$arch" in
  x86_64 | i686) ;;
  *)
    echo "usage: $0 [x86_64|i686]" >&2
    exit 2
    ;;
esac
toolchain="$root/cmake/mingw-w64-$arch.cmake"
triplet=$arch-w64-mingw32
# Debian's package names spell the architecture with a dash.
pkg_arch=${arch//_/-}
deps_name=build-deps.sh
# shellcheck source=../lib/deps-cache.sh
source "$root/scripts/lib/deps-cache.sh"

# Source packages and their exact Debian versions (those of Debian 12, "bookworm").
sdl2_version=2.26.5+dfsg-1
sdl2_ttf_version=2.20.1+dfsg-2
freetype_version=2.12.1+dfsg-5+deb12u4

cc=$triplet-gcc-posix
for tool in "$cc" "$triplet-g++-posix" cmake ninja apt-get dpkg-source flock sha256sum; do
  command -v "$tool" >/dev/null || {
    echo "build-deps.sh: $tool is missing (scripts/setup.sh --windows installs it)" >&2
    exit 1
  }
done

# The compilers' own version says only "12-posix": their Debian packages (and the MinGW-w64
# headers and runtime) tell a rebuilt compiler apart.
compilers() {
  dpkg-query -W -f='${Package} ${Version}\n' "gcc-mingw-w64-$pkg_arch-posix" "g++-mingw-w64-$pkg_arch-posix" \
    "mingw-w64-$pkg_arch-dev" "binutils-mingw-w64-$pkg_arch" 2>/dev/null || true
  "$cc" -v 2>&1 | tail -n 1
  cmake --version | head -n 1
}
hash=$({ cat "$0" "$root/scripts/lib/deps-cache.sh" "$toolchain" "$root/cmake/mingw-w64-common.cmake"; compilers; } |
  sha256sum | cut -c1-12)
key="${arch}_sdl2-${sdl2_version}_ttf-${sdl2_ttf_version}_ft-${freetype_version}_${hash}"
deps_cache_open "${BRIKKON_CACHE:-/var/cache/brikkon}/mingw-deps" "$key"

deps_fetch_sources "libsdl2=$sdl2_version" "libsdl2-ttf=$sdl2_ttf_version" "freetype=$freetype_version"

# The options every library is configured with (deps_build adds its own).
common=(-G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DBRIKKON_MINGW_DEPS="$staged"
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DBUILD_SHARED_LIBS=OFF)
# Debian builds FreeType without bzip2 and HarfBuzz; the game opens TrueType fonts only, so PNG
# (colour bitmap glyphs) and Brotli (WOFF2) go too. Without the system zlib, FreeType uses its
# own copy for compressed fonts.
deps_build freetype \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
deps_build libsdl2 \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
deps_build libsdl2-ttf \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

deps_licences
deps_cache_close "$(printf 'sdl2 %s\nsdl2-ttf %s\nfreetype %s' "$sdl2_version" "$sdl2_ttf_version" "$freetype_version")"
