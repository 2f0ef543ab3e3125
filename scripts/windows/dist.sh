#!/usr/bin/env bash
# Builds the Windows distribution into dist/: a portable zip for each of 64-bit and 32-bit Windows
# and one installer for both, all named with the project's version:
#   dist/brikkon-<version>-windows-x86_64.zip   unpack anywhere, start brikkon.exe (64-bit Windows)
#   dist/brikkon-<version>-windows-x86.zip      the same for 32-bit Windows (runs on 64-bit too)
#   dist/brikkon-<version>-windows-setup.exe    installs for the player (or, /ALLUSERS, for all):
#                                               the x86_64 program on 64-bit Windows, the x86 one
#                                               on 32-bit Windows
# The libraries come from scripts/windows/build-deps.sh (its cache, or built from scratch); the
# programs are cross-built in Release in build-dist-windows/ and build-dist-windows-x86/
# (BRIKKON_DIST_BUILD and BRIKKON_DIST_BUILD_X86 to change them).
# Needs the packages of `scripts/setup.sh --windows`, zip and makensis (nsis).
#
# BRIKKON_DIST_EXE=<file> and BRIKKON_DIST_EXE_X86=<file> package those brikkon.exe, already built
# for x86_64 and x86, instead of building them.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dist=$root/dist
say() { echo "dist.sh: $*" >&2; }
fail() {
  say "$*"
  exit 1
}

for tool in zip makensis x86_64-w64-mingw32-strip i686-w64-mingw32-strip; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh --windows installs it)"
done

# ---- Extra files to ship -------------------------------------------------------------------------
# One entry per file, "<file in the repository, or an absolute path>:<where it goes in the program's
# folder>", e.g. a
# font the program loads from beside itself, and its licence under licenses/:
#   "assets/fonts/Some.ttf:Some.ttf" "assets/fonts/OFL.txt:licenses/Some-OFL.txt"
# Both the zip and the installer take them (the uninstaller deletes them by name).
# The interface font: the program draws with it first, so that the game looks as it does on
# Linux (Windows' own stand-ins for the typeface are narrower and of other heights).
extra_files=(
  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf:DejaVuSans.ttf"
  "/usr/share/doc/fonts-dejavu-core/copyright:licenses/DejaVu-fonts-LICENSE.txt"
)
# ---------------------------------------------------------------------------------------------------

# Text files for Notepad: CRLF line ends (a file that has them already keeps them).
text() {
  sed 's/\r$//; s/$/\r/' "$1" >"$2"
}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
version=""
work=$root/build-dist-windows-work
rm -rf "$work"
mkdir -p "$work" "$dist"

# package ARCH TRIPLET BUILD [EXE]: builds brikkon.exe for ARCH in BUILD (unless EXE is given),
# stages the program's folder in $work/brikkon-<version>-windows-ARCH and zips it; sets $stage.
package() {
  local arch=$1 triplet=$2 build=$3 exe=${4:-} prefix name
  prefix=$("$root/scripts/windows/build-deps.sh" "$triplet")
  [[ -f "$prefix/.complete" ]] || fail "build-deps.sh gave no complete prefix: $prefix"

  say "configuring $build"
  cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$triplet.cmake" \
    -DBRIKKON_MINGW_DEPS="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBRIKKON_WERROR=ON "${launcher[@]}" >/dev/null
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  [[ -n "$version" ]] || fail "no project version in $build/CMakeCache.txt"

  if [[ -n "$exe" ]]; then
    say "packaging the given $exe ($arch)"
  else
    exe=$build/brikkon.exe
    rm -f "$exe"
    say "building brikkon.exe (Release, $arch)"
    cmake --build "$build" --target brikkon -j "$(nproc)" || true
  fi
  [[ -f "$exe" ]] || fail "brikkon.exe for $arch was not built (see the errors above): nothing to package"

  name=brikkon-$version-windows-$arch
  stage=$work/$name
  mkdir -p "$stage/licenses"

  # What the versions of the libraries in the README are: the upstream part of the Debian versions
  # build-deps.sh records.
  upstream() {
    local v
    v=$(awk -v p="$1" '$1 == p { print $2 }' "$prefix/.complete")
    [[ -n "$v" ]] || fail "no version of $1 in $prefix/.complete"
    v=${v%%-*}
    echo "${v%%+*}"
  }
  "$triplet-w64-mingw32-strip" -o "$stage/brikkon.exe" "$exe"
  text "$root/LICENSE" "$stage/LICENSE.txt"
  sed -e "s/@VERSION@/$version/g" -e "s/@SDL2_VERSION@/$(upstream sdl2)/g" \
    -e "s/@SDL2_TTF_VERSION@/$(upstream sdl2-ttf)/g" -e "s/@FREETYPE_VERSION@/$(upstream freetype)/g" \
    -e "s/@ARCH@/$arch/g" \
    "$root/data/windows/README-Windows.txt" >"$work/README-Windows-$arch.txt"
  if grep -n '@[A-Z0-9_]*@' "$work/README-Windows-$arch.txt"; then fail "a placeholder is left in README-Windows.txt"; fi
  text "$work/README-Windows-$arch.txt" "$stage/README-Windows.txt"
  text "$prefix/share/licenses/SDL2/LICENSE.txt" "$stage/licenses/SDL2-LICENSE.txt"
  text "$prefix/share/licenses/SDL2_ttf/LICENSE.txt" "$stage/licenses/SDL2_ttf-LICENSE.txt"
  text "$prefix/share/licenses/freetype/FTL.TXT" "$stage/licenses/FreeType-FTL.txt"
  # The MinGW-w64 runtime and winpthreads linked into the program, as Debian's package states them.
  text "/usr/share/doc/mingw-w64-${triplet//_/-}-dev/copyright" "$stage/licenses/MinGW-w64-runtime.txt"
  local entry from to
  for entry in "${extra_files[@]}"; do
    from=${entry%%:*}
    [[ "$from" == /* ]] || from=$root/$from
    to=$stage/${entry#*:}
    [[ -f "$from" ]] || fail "extra file to ship is missing: $from"
    mkdir -p "$(dirname "$to")"
    cp "$from" "$to"
  done

  # The same time on every file, and a sorted list, so that the same input gives the same zip.
  local stamp zip_out
  stamp=${SOURCE_DATE_EPOCH:-$(stat -c %Y "$root/CMakeLists.txt")}
  find "$stage" -exec touch -h -d "@$stamp" {} +

  zip_out=$dist/$name.zip
  rm -f "$zip_out"
  (cd "$work" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -X -q -9 "$zip_out" -@)
  say "wrote $zip_out"
}

# The installer's list of files of a staged folder: one line per file, with its sub-folder.
file_list() {
  local stage=$1 files=$2 f sub
  : >"$files"
  (cd "$stage" && find . -type f | LC_ALL=C sort) | while read -r f; do
    f=${f#./}
    sub=$(dirname "$f")
    if [[ "$sub" == . ]]; then sub=""; else sub="\\${sub//\//\\}"; fi
    printf '!insertmacro BrikkonFile "%s" "%s"\n' "$sub" "$(basename "$f")" >>"$files"
  done
}

package x86_64 x86_64 "${BRIKKON_DIST_BUILD:-$root/build-dist-windows}" "${BRIKKON_DIST_EXE:-}"
stage_x64=$stage
version_x64=$version
package x86 i686 "${BRIKKON_DIST_BUILD_X86:-$root/build-dist-windows-x86}" "${BRIKKON_DIST_EXE_X86:-}"
stage_x86=$stage
[[ "$version" == "$version_x64" ]] || fail "the two builds have different versions: $version_x64, $version"
file_list "$stage_x64" "$work/files-x86_64.nsh"
file_list "$stage_x86" "$work/files-x86.nsh"

# Windows versions have four numbers.
IFS=. read -r v1 v2 v3 v4 <<<"$version"
version4="${v1:-0}.${v2:-0}.${v3:-0}.${v4:-0}"

setup_out=$dist/brikkon-$version-windows-setup.exe
rm -f "$setup_out"
makensis -V2 -NOCD -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DVERSION4="$version4" \
  -DSTAGE_X64="$stage_x64" -DFILES_X64="$work/files-x86_64.nsh" \
  -DSTAGE_X86="$stage_x86" -DFILES_X86="$work/files-x86.nsh" \
  -DICON="$root/assets/icon/brikkon-windows.ico" -DOUTFILE="$setup_out" \
  "$root/data/windows/brikkon.nsi" >&2 || fail "makensis failed"
say "wrote $setup_out"
