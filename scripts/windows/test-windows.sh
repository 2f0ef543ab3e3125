#!/usr/bin/env bash
# Cross-builds the game and its unit and window tests for 64-bit Windows and runs the tests under
# Wine through ctest, in a Wine prefix of this run's own: the prefix is made and its services
# started before the tests, stopped and removed after them, whatever the outcome. Exits non-zero
# when the build or a test fails, and prints how long the run took.
#
#   scripts/windows/test-windows.sh [BUILD_DIR] [-- CTEST_ARGS...]
#
# BUILD_DIR defaults to build-windows in the clone. Needs the packages of
# `scripts/setup.sh --windows` (MinGW-w64, Wine, googletest's sources).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build-windows"
if [[ $# -gt 0 && $1 != -- ]]; then
  build=$1
  shift
fi
[[ ${1:-} == -- ]] && shift
ctest_args=("$@")

start=$(date +%s)
report_time() { echo "test-windows: $(($(date +%s) - start)) s"; }
trap report_time EXIT

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
deps=$("$here/build-deps.sh")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DBRIKKON_MINGW_DEPS="$deps" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DBRIKKON_BENCH=OFF -DBRIKKON_WERROR=ON "${launcher[@]}"
cmake --build "$build" -j"$(nproc)"

# A prefix of this run's own: nothing of the user's Wine set-up is read or changed.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/brikkon-wine-XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  report_time
}
trap cleanup EXIT

# The services up before the first test, so that no test waits for the prefix's first start.
wineboot -i >/dev/null 2>&1
# wineboot may have left its server running: then that one stays up (-p fails, harmlessly).
wineserver -p 2>/dev/null || true
wine cmd /c exit >/dev/null 2>&1

status=0
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure "${ctest_args[@]}" || status=$?
exit "$status"
