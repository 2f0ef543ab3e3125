#!/usr/bin/env bash
# Checks the game on Debian 13 (trixie) from the Debian release this machine runs: a minimal
# Debian 13 made with debootstrap (Debian's own tool and archive), in which
#   1. scripts/setup.sh --check installs what the build, the unit and window-level tests and
#      the package need, and builds the game and its tests with warnings as errors (GCC 14);
#   2. every C++ file includes what it uses (scripts/include-check.sh, with Debian 13's
#      clang-tidy); the unit and window-level tests run;
#   3. the built game shows its window under Xvfb (scripts/check-window.sh);
#   4. the Debian package is built, lintian-clean with Debian 13's lintian, installed, started
#      and removed (scripts/test-package.sh).
# The system is kept between runs in $BRIKKON_CACHE (default /var/cache/brikkon), outside the
# clone, with the packages installed by earlier runs; a fresh machine makes it from scratch.
# The source tree is copied in afresh each run, without git. /proc, /dev, /dev/pts and
# /dev/shm are mounted for the run and unmounted afterwards, also when a step fails or the
# run is interrupted. Needs root (debootstrap, chroot, mount). The builds inside go through
# ccache, kept in the system, so that a run after an earlier one compiles little.
#   scripts/test-debian13.sh            the whole check
#   scripts/test-debian13.sh --prepare  only makes the system, installs what the check needs and
#                                       compiles the check's build into the system's ccache: the
#                                       test command runs it beside its own stages, where the
#                                       downloads, unpacking and compiling cost little of its time
#   BRIKKON_DEBIAN_SUITE=trixie   the release to check
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
prepare_only=""
case "${1:-}" in
  --prepare) prepare_only=1 ;;
  "") ;;
  *) echo "usage: $0 [--prepare]" >&2; exit 2 ;;
esac
suite=${BRIKKON_DEBIAN_SUITE:-trixie}
cache=${BRIKKON_CACHE:-/var/cache/brikkon}
mirror=http://deb.debian.org/debian
arch=$(dpkg --print-architecture)
SYSTEM="$cache/debian-$suite-$arch"
step() { echo "== [${SECONDS}s] $*"; }
die() {
  echo "FAIL: $*" >&2
  exit 1
}

(($(id -u) == 0)) || die "needs root (debootstrap, chroot and mount)"
command -v debootstrap >/dev/null || die "debootstrap is not installed (scripts/setup.sh --test installs it)"
mkdir -p "$cache"
# One run at a time uses the cached system.
exec 9>"$cache/debian-$suite-$arch.lock"
flock -w 1800 9 || die "another run holds $cache/debian-$suite-$arch.lock"

MOUNTED=()
unmount_all() {
  local i pid
  # Whatever a failed step left running inside (an X server, a game) would hold the mounts.
  for pid in /proc/[0-9]*; do
    [[ "$(readlink "$pid/root" 2>/dev/null)" == "$SYSTEM" ]] && kill -9 "${pid#/proc/}" 2>/dev/null
  done
  for ((i = ${#MOUNTED[@]} - 1; i >= 0; i--)); do
    umount "${MOUNTED[i]}" 2>/dev/null || umount -l "${MOUNTED[i]}" || echo "cannot unmount ${MOUNTED[i]}" >&2
  done
  MOUNTED=()
}
trap unmount_all EXIT
trap 'exit 130' INT TERM

if [[ ! -f "$SYSTEM/.brikkon-ready" ]]; then
  step "making a minimal Debian $suite with debootstrap in $SYSTEM"
  rm -rf "$SYSTEM" "$SYSTEM.new"
  if ! debootstrap --variant=minbase --arch="$arch" "$suite" "$SYSTEM.new" "$mirror" >"$cache/debootstrap-$suite.log" 2>&1; then
    tail -n 20 "$cache/debootstrap-$suite.log" >&2
    die "debootstrap failed (log: $cache/debootstrap-$suite.log)"
  fi
  mv "$SYSTEM.new" "$SYSTEM"
  touch "$SYSTEM/.brikkon-ready"
fi
grep -q "^VERSION_CODENAME=$suite$" "$SYSTEM/etc/os-release" || die "$SYSTEM is not Debian $suite"

mount_in() {
  local target="$SYSTEM$1"
  shift
  mountpoint -q "$target" && return 0
  mkdir -p "$target"
  mount "$@" "$target"
  MOUNTED+=("$target")
}
mount_in /proc -t proc proc
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
mount_in /dev/shm -t tmpfs -o mode=1777,nosuid,nodev shm
cp /etc/resolv.conf "$SYSTEM/etc/resolv.conf"

step "copying the source tree into $SYSTEM/src/brikkon"
rm -rf "$SYSTEM/src/brikkon"
mkdir -p "$SYSTEM/src/brikkon"
scripts/source-files.sh | tar --null -T - -cf - | tar -xf - -C "$SYSTEM/src/brikkon"

inside() {
  chroot "$SYSTEM" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_DIR=/var/cache/ccache \
    CCACHE_BASEDIR=/src/brikkon CCACHE_NOHASHDIR=1 \
    /bin/bash -c 'set -euo pipefail; cd /src/brikkon; '"$1"
}

# A package left installed by an interrupted run would stop the package test.
inside 'if dpkg-query -W -f="\${Status}" brikkon 2>/dev/null | grep -q "install ok installed"; then
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -q brikkon >/dev/null; fi'

step "what the check needs, installed (scripts/setup.sh --check --no-build; ccache)"
inside 'scripts/setup.sh --check --no-build
  command -v ccache >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends ccache' \
  || die "cannot install what the check needs on Debian $suite"
if [[ -n "$prepare_only" ]]; then
  # The check copies the tree afresh and finds its build in the system's ccache. A failed build
  # is the check's to report.
  step "the check's build compiled ahead (scripts/setup.sh --check)"
  inside 'scripts/setup.sh --check >/dev/null 2>&1' || echo "the build failed; the check will say why"
  step "ok: Debian $suite is ready for the check"
  exit 0
fi

step "set-up and build with warnings as errors (scripts/setup.sh --check)"
inside 'scripts/setup.sh --check' || die "set-up or build failed on Debian $suite"
inside 'g++ --version | head -n1; pkg-config --modversion sdl2 | sed "s/^/SDL2 /"'

step "include what you use"
inside 'scripts/include-check.sh' || die "a file does not include what it uses"

step "unit and window-level tests"
inside 'ctest --test-dir build --output-on-failure -j2 -LE e2e' || die "tests failed on Debian $suite"

step "the built game under Xvfb"
inside 'scripts/check-window.sh build/brikkon' || die "the built game did not show its window on Debian $suite"

step "the Debian package"
inside 'scripts/test-package.sh' || die "the package test failed on Debian $suite"

step "ok: Debian $suite builds, tests, runs and packages the game"
