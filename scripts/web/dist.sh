#!/usr/bin/env bash
# Builds the browser version into dist/web/, everything a static web host serves:
#   index.html            the page (data/web/index.html): the canvas, the first gesture's cover
#   brikkon.js, .wasm     the program, built with Emscripten in Release
#   brikkon.data          its data file: the interface font, DejaVu Sans
#   fonts/                the fallback font for Chinese, Japanese and Korean, fetched only when a
#                         name first needs it
#   version.txt           the game's version
#   licenses/             the licences of all the folder holds
# The libraries come from scripts/web/build-deps.sh (its cache, or built from scratch); the
# program is built in build-web/ (BRIKKON_WEB_BUILD to change it). scripts/web/serve.sh serves it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BRIKKON_WEB_BUILD:-$root/build-web}
out=$root/dist/web
say() { echo "web/dist.sh: $*" >&2; }
fail() {
  say "$*"
  exit 1
}

fallback_font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
[[ -f "$fallback_font" ]] || fail "$fallback_font is missing (apt-get install fonts-wqy-microhei)"

prefix=$("$here/build-deps.sh")
[[ -f "$prefix/.complete" ]] || fail "build-deps.sh gave no complete prefix: $prefix"
# Debian's Emscripten finds its JavaScript modules there (see build-deps.sh).
export NODE_PATH=/usr/share/nodejs

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
say "configuring $build"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DBRIKKON_WEB_DEPS="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBRIKKON_WERROR=ON "${launcher[@]}" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n "$version" ]] || fail "no project version in $build/CMakeCache.txt"

say "building the program (Release)"
cmake --build "$build" --target brikkon -j "${BRIKKON_JOBS:-$(nproc)}"

rm -rf "$out"
mkdir -p "$out/fonts" "$out/licenses"
cp "$root/data/web/index.html" "$out/"
cp "$root/assets/icon/brikkon-32.png" "$out/brikkon.png"
for f in brikkon.js brikkon.wasm brikkon.data; do
  [[ -f "$build/$f" ]] || fail "$build/$f was not built"
  cp "$build/$f" "$out/"
done
cp "$fallback_font" "$out/fonts/wqy-microhei.ttc"
echo "$version" >"$out/version.txt"

cp "$root/LICENSE" "$out/licenses/Brikkon-LICENSE.txt"
cp "$prefix/share/licenses/SDL2/LICENSE.txt" "$out/licenses/SDL2-LICENSE.txt"
cp "$prefix/share/licenses/SDL2_ttf/LICENSE.txt" "$out/licenses/SDL2_ttf-LICENSE.txt"
cp "$prefix/share/licenses/freetype/FTL.TXT" "$out/licenses/FreeType-FTL.txt"
cp /usr/share/doc/fonts-dejavu-core/copyright "$out/licenses/DejaVu-fonts-LICENSE.txt"
cp /usr/share/doc/fonts-wqy-microhei/copyright "$out/licenses/WenQuanYi-Micro-Hei-LICENSE.txt"
# Emscripten's runtime and its C and C++ libraries (musl, libc++, libc++abi) are in the program.
cp /usr/share/doc/emscripten/copyright "$out/licenses/Emscripten-LICENSE.txt"

# What the page transfers before its first frame, as a server compressing with gzip sends it.
first=0
for f in index.html brikkon.js brikkon.wasm brikkon.data; do
  first=$((first + $(gzip -9 -c "$out/$f" | wc -c)))
done
say "first load: $first bytes gzip (index.html, brikkon.js, .wasm, .data)"
say "wrote $out (Brikkon $version)"
