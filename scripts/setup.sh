#!/usr/bin/env bash
# Installs what the game needs on Debian 12 (with --test, also what the test suite needs),
# then configures and builds into build/. Safe to run again: installs only what is missing.
#   scripts/setup.sh          the game alone (BUILD_TESTING=OFF on a new build/), for playing
#   scripts/setup.sh --test   the game, its tests and benchmarks, warnings as errors
#   scripts/setup.sh --perf   as --test, and what scripts/perf.sh compares against
set -euo pipefail
cd "$(dirname "$0")/.."

# What the game needs at run time (the libraries come with their -dev packages below).
# Mirrored in debian/control: Depends and Recommends.
game_packages=(fonts-dejavu-core)
# What building the game needs. Mirrored in debian/control: Build-Depends.
build_packages=(g++ cmake make pkgconf libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev)
# What the tests need: test libraries (in debian/control as Build-Depends <!nocheck>), the
# X servers, the window managers of the desktops (with what they need to draw frames and read their
# settings), sound servers, Wayland compositor and tools of the end-to-end tests, the style
# checks, the fuzzer's clang, and the tools that build, check and validate the Debian package.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev
               xvfb openbox xdotool imagemagick x11-utils procps
               xfwm4 mutter kwin-x11 kwin-style-breeze marco mate-settings-daemon-common metacity dbus
               xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils fonts-wqy-microhei
               pulseaudio pulseaudio-utils sox pipewire pipewire-pulse wireplumber sway grim wtype
               clang libclang-rt-14-dev clang-format clang-tidy
               desktop-file-utils appstream build-essential dpkg-dev debhelper lintian)
# scripts/perf.sh compares start-up with ltris and builds its X probe in C; scripts/profile.sh
# traces and samples the game.
perf_packages=(ltris gcc libx11-dev strace linux-perf)

testing=""
[[ "${1:-}" == "--test" || "${1:-}" == "--perf" ]] && testing=1
want=("${game_packages[@]}" "${build_packages[@]}")
[[ -n "$testing" ]] && want+=("${test_packages[@]}")
[[ "${1:-}" == "--perf" ]] && want+=("${perf_packages[@]}")

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [[ -n "$testing" ]]; then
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
