#!/usr/bin/env bash
# Builds the Debian package as a distribution does and tests it as a player's install:
#   1. the source tree's files (scripts/source-files.sh: no build directory is reused, and
#      neither git nor a .git folder is needed) are copied into a scratch tree and built there with `dpkg-buildpackage -us -uc -b`;
#      the build must print no compiler or packaging warning and must not look for any test library;
#   2. lintian: no error, no warning; the package carries the project's version;
#   3. `apt-get install ./brikkon_*.deb`; the installed desktop entry and metainfo validate;
#   4. the installed /usr/games/brikkon under Xvfb with openbox: a window titled "Brikkon"
#      with a 536 x 348 client area, and SIGTERM ends it with exit code 0;
#   5. the package is purged again, and no file it installed is left.
# The package is built without its own tests (DEB_BUILD_OPTIONS=nocheck, as the test command
# has run them already in an optimised build); BRIKKON_PACKAGE_CHECK=1 runs them inside the
# package build as well. BRIKKON_PACKAGE_DIR=DIR builds there and keeps it (default: a
# scratch directory, removed at the end). Runs as root or through sudo: it installs into the
# real system, and refuses to run while a brikkon package is installed already.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
apt_get() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=900 "$@"; }
installed() { dpkg-query -W -f='${Status}' brikkon 2>/dev/null | grep -q 'install ok installed'; }
step() { echo "== [${SECONDS}s] $*"; }
die() {
  echo "FAIL: $*" >&2
  exit 1
}

version=$(sed -n 's/^project(Brikkon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n "$version" ]] || die "no project version in CMakeLists.txt"
arch=$(dpkg --print-architecture)

# dpkg -L before: the test must start from a system without the package.
if dpkg -L brikkon >/dev/null 2>&1; then
  die "a brikkon package is installed already (dpkg -L brikkon); remove it first (apt-get purge brikkon)"
fi

if [[ -n "${BRIKKON_PACKAGE_DIR:-}" ]]; then
  WORK=$(mkdir -p "$BRIKKON_PACKAGE_DIR" && cd "$BRIKKON_PACKAGE_DIR" && pwd)
  KEEP_WORK=1
else
  WORK=$(mktemp -d /tmp/brikkon-package.XXXXXX)
  KEEP_WORK=""
fi
WE_INSTALLED=""
package_cleanup() {
  if [[ -n "$WE_INSTALLED" ]] && installed; then
    echo "-- removing the package installed by this test" >&2
    apt_get purge brikkon >/dev/null 2>&1 || true
  fi
  if [[ -z "$KEEP_WORK" ]]; then rm -rf "$WORK"; fi
  return 0
}
trap package_cleanup EXIT

step "building the package (version $version) in $WORK"
TREE="$WORK/brikkon-$version"
rm -rf "$TREE" "$WORK"/brikkon*_"$version"_*
mkdir -p "$TREE"
scripts/source-files.sh | tar --null -T - -cf - | tar -xf - -C "$TREE"
options="nocheck parallel=$(nproc)"
profiles=(-Pnocheck)
if [[ "${BRIKKON_PACKAGE_CHECK:-}" == 1 ]]; then
  options="parallel=$(nproc)"
  profiles=()
fi
# Through ccache when the caller builds through it (the test command): the scratch tree's path,
# new each run, is left out of what ccache compares, as the build maps it to "." in what it makes.
if [[ "${CMAKE_CXX_COMPILER_LAUNCHER:-}" == ccache ]]; then
  # debhelper gives the build a HOME of its own: the cache is named, not found from HOME.
  CCACHE_DIR=$(ccache -k cache_dir)
  export CCACHE_DIR CCACHE_BASEDIR=$TREE CCACHE_NOHASHDIR=1 CCACHE_IGNOREOPTIONS="-ffile-prefix-map=*"
fi
if ! (cd "$TREE" && DEB_BUILD_OPTIONS="$options" \
  dpkg-buildpackage -us -uc -b "${profiles[@]}") >"$WORK/build.log" 2>&1; then
  tail -n 60 "$WORK/build.log" >&2
  die "dpkg-buildpackage failed (log: $WORK/build.log)"
fi
# Warnings are not fatal in the package build (BRIKKON_WERROR is off there); the package
# must still build without any.
if grep -E ': warning: |^dpkg-[a-z]+: warning: |^CMake Warning' "$WORK/build.log" >&2; then
  die "the package build printed warnings (log: $WORK/build.log)"
fi
if [[ "$options" != *nocheck* ]]; then
  grep -Eq '^[0-9]+% tests passed' "$WORK/build.log" || die "the package build ran no tests"
else
  # Built without tests, the configuration never looked for a test library.
  if grep -E '^(GTest|benchmark|GMock)[A-Za-z_]*(DIR|LIBRARY|INCLUDE)' "$TREE"/obj-*/CMakeCache.txt >&2; then
    die "BUILD_TESTING=OFF still looked for a test library"
  fi
fi
deb="$WORK/brikkon_${version}_$arch.deb"
[[ -f "$deb" ]] || die "no $deb: $(ls "$WORK")"
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] ||
  die "the package is version $(dpkg-deb -f "$deb" Version), the project $version"

step "lintian"
if ! lintian --fail-on error,warning --display-info --tag-display-limit 0 "$WORK"/brikkon_"${version}"_"$arch".changes; then
  die "lintian found errors or warnings"
fi

step "installing it"
apt_get install --no-install-recommends "$deb" >"$WORK/install.log" 2>&1 || {
  cat "$WORK/install.log" >&2
  die "apt-get install $deb failed"
}
WE_INSTALLED=1
mapfile -t package_files < <(dpkg -L brikkon)
for f in /usr/games/brikkon /usr/share/applications/brikkon.desktop \
  /usr/share/icons/hicolor/32x32/apps/brikkon.png /usr/share/metainfo/io.velmoc.Brikkon.metainfo.xml \
  /usr/share/man/man6/brikkon.6.gz /usr/share/doc/brikkon/copyright; do
  printf '%s\n' "${package_files[@]}" | grep -qx "$f" || die "the package does not install $f"
  [[ -e "$f" ]] || die "$f is listed by dpkg -L but not there"
done
desktop-file-validate /usr/share/applications/brikkon.desktop || die "the installed desktop entry does not validate"
appstreamcli validate --no-net /usr/share/metainfo/io.velmoc.Brikkon.metainfo.xml >"$WORK/appstream.log" 2>&1 || {
  cat "$WORK/appstream.log" >&2
  die "the installed metainfo does not validate"
}

step "starting the installed game"
"$ROOT/scripts/check-window.sh" /usr/games/brikkon || die "the installed game did not run as it should"

step "removing it"
apt_get purge brikkon >"$WORK/remove.log" 2>&1 || {
  cat "$WORK/remove.log" >&2
  die "apt-get purge brikkon failed"
}
WE_INSTALLED=""
# dpkg -L after: the package is gone, and so is every file it had.
if dpkg -L brikkon >/dev/null 2>&1; then die "dpkg -L still lists brikkon after the purge"; fi
left=()
for f in "${package_files[@]}"; do
  # Shared folders such as /usr/share stay; anything that is not a folder must be gone.
  if [[ -e "$f" && ! -d "$f" ]] || [[ -d "$f" && "$f" == *brikkon* ]]; then left+=("$f"); fi
done
((${#left[@]} == 0)) || die "left behind after the purge: ${left[*]}"
step "ok: brikkon_${version}_$arch.deb built, lintian-clean, installed, ran, and removed without a trace"
