#!/usr/bin/env bash
# Builds the settings-store fuzz target with clang/libFuzzer and runs it for a bounded time.
#
#   scripts/fuzz.sh [seconds]        default 60
#
# The build goes to $BRIKKON_FUZZ_BUILD (default build-fuzz/ in the checkout); inputs the fuzzer
# finds go to its corpus/ there, never into the repository. Exits non-zero when a property of
# the store fails (the crashing input is left as crash-* in the build directory).
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BRIKKON_FUZZ_BUILD:-$root/build-fuzz}
mkdir -p "$build"

if ! command -v clang++ >/dev/null; then
  echo "clang++ is needed (Debian: apt-get install clang)" >&2
  exit 2
fi

fuzzer=
if CC=clang CXX=clang++ cmake -S "$root" -B "$build/cmake" -DBRIKKON_FUZZ=ON -DBUILD_TESTING=OFF -DBRIKKON_WERROR=ON \
     -DBRIKKON_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1 &&
   cmake --build "$build/cmake" --target regstore_fuzz -j2 >"$build/build.log" 2>&1; then
  fuzzer=$build/cmake/fuzz/regstore_fuzz
else
  # The rest of the project may not configure on this machine; the target needs only the store.
  echo "CMake build failed (see $build/configure.log, $build/build.log); compiling the target directly" >&2
  clang++ -std=c++20 -O1 -g -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer \
    -I"$root/src/platform" -I"$root/src/platform/base/include" "$root/fuzz/regstore_fuzz.cpp" \
    "$root/src/platform/store/RegFileFormat.cpp" "$root/src/platform/store/RegText.cpp" \
    "$root/src/platform/base/Utf8.cpp" -o "$build/regstore_fuzz"
  fuzzer=$build/regstore_fuzz
fi

mkdir -p "$build/corpus"
cd "$build"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "$build/corpus" "$root/fuzz/corpus"
