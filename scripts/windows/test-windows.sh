#!/usr/bin/env bash
# Cross-builds the game and its unit and window tests for 64-bit (or 32-bit) Windows and runs the tests under
# Wine through ctest, in Wine prefixes of this run's own (one per test running at once): they are
# made and their services started before the tests, stopped and removed after them, whatever the
# outcome. Exits non-zero when the build or a test fails, and prints how long the run took.
#
#   scripts/windows/test-windows.sh [--arch x86_64|x86] [--build-only] [BUILD_DIR] [-- CTEST_ARGS...]
#
# --arch x86 builds for 32-bit Windows (MinGW-w64 i686) and runs the tests in 32-bit prefixes
# (WINEARCH=win32); x86_64 is the default. BUILD_DIR defaults to build-windows in the clone
# (build-windows-x86 for x86). Needs the packages of `scripts/setup.sh --windows` (MinGW-w64, Wine
# with its 32-bit part, googletest's sources). --build-only stops after the build (the test command
# compiles beside its other stages that way).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
triplet=x86_64 build="$root/build-windows"
export WINEARCH=win64
if [[ "${1:-}" == --arch ]]; then
  case "${2:-}" in
    x86_64) ;;
    x86) triplet=i686 build="$root/build-windows-x86" WINEARCH=win32 ;;
    *)
      echo "usage: $0 [--arch x86_64|x86] [--build-only] [BUILD_DIR] [-- CTEST_ARGS...]" >&2
      exit 2
      ;;
  esac
  shift 2
fi
build_only=""
if [[ "${1:-}" == --build-only ]]; then
  build_only=1
  shift
fi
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
deps=$("$here/build-deps.sh" "$triplet")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$triplet.cmake" \
  -DBRIKKON_MINGW_DEPS="$deps" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DBRIKKON_BENCH=OFF -DBRIKKON_WERROR=ON \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine-test-prefix.sh" "${launcher[@]}"
cmake --build "$build" -j"$(nproc)"
[[ -z "$build_only" ]] || exit 0

# Prefixes of this run's own, one per test running at once (a prefix is a whole Windows, with its
# own registry, where the tests meet in the game's one key): nothing of the user's Wine set-up is
# read or changed.
jobs=$(nproc)
prefixes=$(mktemp -d "${TMPDIR:-/tmp}/brikkon-wine-XXXXXX")
export BRIKKON_WINE_PREFIXES=$prefixes WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Listing the tests, and a test run without a lent prefix, take the first one.
export WINEPREFIX=$prefixes/p0
each_prefix() {
  local n
  for ((n = 0; n < jobs; n++)); do WINEPREFIX=$prefixes/p$n "$@"; done
}
xvfb_pid=""
cleanup() {
  each_prefix wineserver -k >/dev/null 2>&1 || true
  each_prefix wineserver -w >/dev/null 2>&1 || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$prefixes"
  report_time
}
trap cleanup EXIT

# A desktop of the run's own for Wine's windows (a Windows always has one): the tests of where the
# system's own windows open need it; the rest draw on SDL's dummy driver as before. Without Xvfb
# those tests say why they skip.
unset DISPLAY
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$prefixes/display" >"$prefixes/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do [[ -s "$prefixes/display" ]] && break; sleep 0.05; done
  [[ -s "$prefixes/display" ]] && export DISPLAY=":$(head -n1 "$prefixes/display")"
fi

# Each prefix made and its services up before the first test, so that no test waits for a first
# start; then the fonts a Windows has, stood in for by the host's (fonts-dejavu-core,
# fonts-wqy-microhei): Wine's DirectWrite lists neither Wine's own interface fonts (they sit
# outside the fonts folder it reads) nor, for Chinese, Japanese and Korean, any family but the
# Noto CJK ones its fallback names.
prepare_prefix() {
  local replacements='HKCU\Software\Wine\Fonts\Replacements' cjk
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  # wineboot may have left its server running: then that one stays up (-p fails, harmlessly).
  wineserver -p 2>/dev/null || true
  wine reg add "$replacements" /v "Microsoft Sans Serif" /d "DejaVu Sans" /f >/dev/null 2>&1
  for cjk in SC TC JP KR; do
    wine reg add "$replacements" /v "Noto Sans CJK $cjk" /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
  done
}
pids=()
for ((n = 0; n < jobs; n++)); do
  WINEPREFIX=$prefixes/p$n prepare_prefix &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

# ctest lends each test one of the prefixes (the tests ask for one: tests/CMakeLists.txt), and
# wine-test-prefix.sh runs the test in it.
{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"wineprefix": ['
  for ((n = 0; n < jobs; n++)); do printf '%s{"id": "p%d", "slots": 1}' "$([[ $n -gt 0 ]] && echo ,)" "$n"; done
  printf ']}]}\n'
} >"$prefixes/resources.json"

# A failed test runs once more: Wine now and then cannot start a program at all ("Application could
# not be started", ShellExecuteEx failing in 0.06 s, seen once in 714 runs), before the test runs.
status=0
ctest --test-dir "$build" -j"$jobs" --resource-spec-file "$prefixes/resources.json" --output-on-failure \
  --repeat until-pass:2 "${ctest_args[@]}" || status=$?
exit "$status"
