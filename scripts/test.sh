#!/usr/bin/env bash
# Sets up and builds, then runs the whole test suite: unit, window-level and end-to-end
# tests; the unit and window-level tests again under the address and undefined-behaviour
# sanitizers; and a bounded fuzzing run of the settings store. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test

status=0
echo "== style (clang-format, clang-tidy, desktop entry)"
scripts/style.sh || status=1

echo "== tests (unit, window, end-to-end)"
ctest --test-dir build --output-on-failure -j2 -LE e2e || status=1
ctest --test-dir build --output-on-failure -L e2e || status=1

echo "== sanitizer build (address, undefined)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBRIKKON_SANITIZE=ON -DBRIKKON_BENCH=OFF >/dev/null
cmake --build build-asan -j"$(nproc)" --target unit_tests window_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j2 -LE e2e || status=1

if [[ -x scripts/fuzz.sh ]]; then
  echo "== fuzzing the settings store"
  scripts/fuzz.sh 60 || status=1
fi

exit $status
