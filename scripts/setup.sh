#!/usr/bin/env bash
# Installs what the build (and, with --test, the test suite) needs on Debian 12,
# then configures and builds into build/. Safe to run again: installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

build_packages=(g++ cmake make pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev
                fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev)
test_packages=(xvfb openbox xdotool imagemagick x11-utils clang libclang-rt-14-dev clang-format clang-tidy desktop-file-utils procps
                pulseaudio pulseaudio-utils sox pipewire pipewire-pulse wireplumber sway grim wtype)
# scripts/perf.sh compares start-up with ltris and builds its X probe in C.
perf_packages=(ltris gcc libx11-dev)

want=("${build_packages[@]}")
[[ "${1:-}" == "--test" ]] && want+=("${test_packages[@]}")
[[ "${1:-}" == "--perf" ]] && want+=("${test_packages[@]}" "${perf_packages[@]}")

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

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
