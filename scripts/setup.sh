#!/usr/bin/env bash
# Installs what the game needs on Debian 12 or 13 (with --test, also what the test suite
# needs), then configures and builds into build/. Safe to run again: installs only what is
# missing. Package names are the plain ones both releases know; where a release names a
# package differently, an entry "a|b" takes the first one the system offers.
#   scripts/setup.sh          the game alone (BUILD_TESTING=OFF on a new build/), for playing
#   scripts/setup.sh --test   the game, its tests and benchmarks, warnings as errors
#   scripts/setup.sh --check  as --test, with only what the unit and window-level tests, a
#                             window under Xvfb and the package build need (the check of
#                             another Debian release, scripts/test-debian13.sh)
#   scripts/setup.sh --perf   as --test, and what scripts/perf.sh compares against
#   scripts/setup.sh --windows  only installs what the Windows cross-build needs
#                             (scripts/windows/build-deps.sh, cmake/mingw-w64-*.cmake)
#   scripts/setup.sh --check --no-build   (or --test, --perf) installs, and builds nothing
set -euo pipefail
cd "$(dirname "$0")/.."

# What the game needs at run time (the libraries come with their -dev packages below).
# Mirrored in debian/control: Depends and Recommends.
game_packages=(fonts-dejavu-core)
# What building the game needs. Mirrored in debian/control: Build-Depends.
build_packages=(g++ cmake make pkgconf libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev)
# What the unit and window-level tests, a window under Xvfb and the Debian package's build and
# checks need: test libraries (in debian/control as Build-Depends <!nocheck>), the CJK font the
# name tests draw with, Xvfb with a window manager and the tools that find and read the window,
# the tools that build, check and validate the package, and clang-tidy for the include check.
check_packages=(libgtest-dev libgmock-dev libbenchmark-dev fonts-wqy-microhei
                xvfb openbox xdotool imagemagick x11-utils procps clang-tidy
                desktop-file-utils appstream build-essential dpkg-dev debhelper lintian)
# The Windows cross-build and its checks: MinGW-w64's posix-threads compilers (the win32-threads
# ones have no std::mutex), CMake and Ninja for the libraries' builds, dpkg-source to unpack their
# Debian source packages, Wine to run the programs (without recommends: they pull in a large
# graphics stack the tests do not use), NSIS for the installer, zip for the portable archive; for the
# tests GoogleTest's sources, Wine's own fonts and the fonts the Linux tests use too, and Xvfb for a
# desktop the system's own windows open on. Both 64-bit and 32-bit (x86) Windows: the i686
# compilers, and Wine's 32-bit part (wine32, from dpkg's i386 architecture, added below), which runs
# the x86 program and the installer, a 32-bit program itself.
windows_packages=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686
                  cmake ninja-build dpkg-dev xz-utils wine wine64 wine32:i386 nsis zip unzip googletest
                  fonts-wine fonts-dejavu-core fonts-wqy-microhei xvfb)
# The browser version and its tests: Debian's Emscripten (its compilers, and Node.js it runs on)
# and Debian's Chromium, driven headless. npm and playwright-core come from
# scripts/web/browser-setup.sh, which installs Debian's npm only where no npm is there, and
# downloads over TLS with the certificate authorities of ca-certificates.
web_packages=(emscripten chromium python3 ca-certificates)
# The rest of the test command: the multi-mode X server, the window managers of the desktops
# (with what they need to draw frames and read their settings), sound servers and Wayland compositor
# of the end-to-end tests, the input method (IBus, its pinyin engine, gdbus to set the engine,
# a private session bus), the style checks, the fuzzer's clang, the Debian 13 check's debootstrap,
# ccache for the test command's several builds; the Windows cross-build and its checks; and the
# browser build and its browser.
test_packages=("${check_packages[@]}"
               xfwm4 mutter kwin-x11 kwin-style-breeze marco mate-settings-daemon-common metacity dbus
               xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
               pulseaudio pulseaudio-utils sox pipewire pipewire-pulse wireplumber sway grim wtype
               ibus ibus-libpinyin libglib2.0-bin dbus-daemon
               clang libclang-rt-dev clang-format debootstrap ccache
               "${windows_packages[@]}" "${web_packages[@]}")
# scripts/perf.sh compares start-up with ltris and builds its X probe in C; scripts/profile.sh
# traces and samples the game.
perf_packages=(ltris gcc libx11-dev strace linux-perf)

testing=""
windows=""
want=("${game_packages[@]}" "${build_packages[@]}")
case "${1:-}" in
  --check) testing=1 want+=("${check_packages[@]}") ;;
  --test) testing=1 want+=("${test_packages[@]}") ;;
  --perf) testing=1 want+=("${test_packages[@]}" "${perf_packages[@]}") ;;
  --windows) windows=1 want=("${windows_packages[@]}") ;;
  "") ;;
  *)
    echo "usage: $0 [--test|--check|--perf|--windows] [--no-build]" >&2
    exit 2
    ;;
esac
build=1
case "${2:-}" in
  --no-build) build="" ;;
  "") ;;
  *)
    echo "usage: $0 [--test|--check|--perf|--windows] [--no-build]" >&2
    exit 2
    ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
# An entry "a|b|…" is met by any of its names that is installed.
missing=()
for entry in "${want[@]}"; do
  met=""
  for p in ${entry//|/ }; do installed "$p" && met=1 && break; done
  [[ -n "$met" ]] || missing+=("$entry")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  # Packages of another architecture (wine32:i386) need it among dpkg's; adding it again is harmless
  # but only done once.
  for entry in "${missing[@]}"; do
    foreign=${entry##*:}
    [[ "$entry" == *:* && "$foreign" != "$(dpkg --print-architecture)" ]] || continue
    dpkg --print-foreign-architectures | grep -qx "$foreign" || $sudo dpkg --add-architecture "$foreign"
  done
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # Each entry becomes the first of its names this release offers.
  names=()
  for entry in "${missing[@]}"; do
    pick=""
    for p in ${entry//|/ }; do
      if [[ -n "$(apt-cache policy "$p" 2>/dev/null | sed -n 's/^ *Candidate: //p' | grep -v '(none)')" ]]; then
        pick=$p
        break
      fi
    done
    [[ -n "$pick" ]] || { echo "No package of this release offers: $entry" >&2; exit 1; }
    names+=("$pick")
  done
  echo "Installing: ${names[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${names[@]}"
fi

if [[ -n "$windows" || -z "$build" ]]; then
  # The Linux build is not needed to cross-build.
  exit 0
elif [[ -n "$testing" ]]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DBRIKKON_WERROR=ON >/dev/null
  cmake --build build -j"$(nproc)"
else
  # A build/ configured before (say, by the test command) keeps its options; only the game is built.
  if [[ -f build/CMakeCache.txt ]]; then
    cmake -S . -B build >/dev/null
  else
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  fi
  cmake --build build -j"$(nproc)" --target brikkon
fi
