#!/usr/bin/env bash
# Cross-builds the libraries the Windows program links statically (SDL2, SDL2_ttf, FreeType) for
# x86_64 Windows with MinGW-w64, from Debian 12's own source packages at the versions Debian 12
# ships, and prints the prefix that holds them (for -DBRIKKON_MINGW_DEPS=...). Needs the packages
# of `scripts/setup.sh --windows`.
#
# The prefix lives in a cache outside the clone, ${BRIKKON_CACHE:-/var/cache/brikkon}/mingw-deps/,
# under a key made of the source versions, the compiler's version and this script's and the
# toolchain file's contents: a second run finds it and returns at once; changing any of them
# builds anew beside the old one. A build runs under a lock (two runs never build the same key
# twice) in a scratch folder beside the cache and is renamed into place only once complete, so an
# interrupted build never leaves a half-filled prefix behind.
#
# The sources come through `apt-get source` with a deb-src list and apt state of our own in the
# scratch folder: the system's apt sources and lists are neither read for this nor changed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

# Source packages and their exact Debian versions (those of Debian 12, "bookworm").
sdl2_version=2.26.5+dfsg-1
sdl2_ttf_version=2.20.1+dfsg-2
freetype_version=2.12.1+dfsg-5+deb12u4
debian_suite=bookworm
debian_mirror=${BRIKKON_DEBIAN_MIRROR:-http://deb.debian.org/debian}
debian_keyring=/usr/share/keyrings/debian-archive-keyring.gpg

cc=x86_64-w64-mingw32-gcc-posix
for tool in "$cc" x86_64-w64-mingw32-g++-posix cmake ninja apt-get dpkg-source flock sha256sum; do
  command -v "$tool" >/dev/null || {
    echo "build-deps.sh: $tool is missing (scripts/setup.sh --windows installs it)" >&2
    exit 1
  }
done

# The compilers' own version says only "12-posix": their Debian packages (and the MinGW-w64
# headers and runtime) tell a rebuilt compiler apart.
compilers() {
  dpkg-query -W -f='${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix \
    mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 2>/dev/null || true
  "$cc" -v 2>&1 | tail -n 1
  cmake --version | head -n 1
}
hash=$({ cat "$0" "$toolchain"; compilers; } | sha256sum | cut -c1-12)
key="sdl2-${sdl2_version}_ttf-${sdl2_ttf_version}_ft-${freetype_version}_${hash}"
cache="${BRIKKON_CACHE:-/var/cache/brikkon}/mingw-deps"
prefix="$cache/$key"

if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/$key.lock"
flock 9
# Another run may have finished it while this one waited for the lock.
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi
# Holding the lock, any scratch folder of this key is a killed run's: clear it.
rm -rf "$cache/.build-$key".*

scratch=$(mktemp -d "$cache/.build-$key.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM HUP
log="$scratch/log"
jobs=$(nproc)
# Everything goes to the log; on failure its tail tells why.
run() {
  if ! "$@" >>"$log" 2>&1; then
    echo "build-deps.sh: failed: $*" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
}

say() { echo "build-deps.sh: $*" >&2; }

# Our own apt: a deb-src list, lists and archives in the scratch folder, downloads as root
# (the folder is not the sandbox user's), no dpkg status needed to fetch sources.
apt_dir="$scratch/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"
echo "deb-src [signed-by=$debian_keyring] $debian_mirror $debian_suite main" >"$apt_dir/sources.list"
apt_opts=(-q
  -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
  -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache::archives=$apt_dir/archives"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
  -o "Dir::State::status=/dev/null"
  -o "APT::Sandbox::User=root")

say "fetching sources ($debian_suite)"
run apt-get "${apt_opts[@]}" update
mkdir -p "$scratch/src"
(cd "$scratch/src" && run apt-get "${apt_opts[@]}" source \
  "libsdl2=$sdl2_version" "libsdl2-ttf=$sdl2_ttf_version" "freetype=$freetype_version")
src_of() {
  local dirs=("$scratch/src/$1"-[0-9]*/)
  [[ -d "${dirs[0]}" ]] || { say "no unpacked source for $1"; exit 1; }
  echo "${dirs[0]%/}"
}

# Installed under the final path through DESTDIR: the files carrying the prefix (pkg-config
# files, sdl2-config) name where the prefix ends up, and the staged tree is then renamed there.
stage="$scratch/stage"
staged="$stage$prefix"
common=(-G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DBRIKKON_MINGW_DEPS="$staged"
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DBUILD_SHARED_LIBS=OFF)
build() {
  local name=$1 dir
  dir=$(src_of "$name")
  shift
  say "building $name"
  run cmake -S "$dir" -B "$scratch/build-$name" "${common[@]}" "$@"
  run cmake --build "$scratch/build-$name" -j "$jobs"
  run env DESTDIR="$stage" cmake --install "$scratch/build-$name"
}

# Debian builds FreeType without bzip2 and HarfBuzz; the game opens TrueType fonts only, so PNG
# (colour bitmap glyphs) and Brotli (WOFF2) go too. Without the system zlib, FreeType uses its
# own copy for compressed fonts.
build freetype \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build libsdl2 \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build libsdl2-ttf \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

# The licence texts travel with the libraries, for whatever ships them: SDL2 and SDL2_ttf
# install theirs in share/licenses/; FreeType's (its choice of licences, and the FreeType
# licence it is shipped under here) are added beside them.
mkdir -p "$staged/share/licenses/freetype"
cp "$(src_of freetype)/LICENSE.TXT" "$(src_of freetype)/docs/FTL.TXT" "$staged/share/licenses/freetype/"
for f in SDL2/LICENSE.txt SDL2_ttf/LICENSE.txt freetype/FTL.TXT; do
  [[ -f "$staged/share/licenses/$f" ]] || { say "licence text missing: $f"; exit 1; }
done

printf 'sdl2 %s\nsdl2-ttf %s\nfreetype %s\n' "$sdl2_version" "$sdl2_ttf_version" "$freetype_version" \
  >"$staged/.complete"
rm -rf "$prefix"
mv "$staged" "$prefix"
say "built in $SECONDS s"
echo "$prefix"
