#!/usr/bin/env bash
# Include what you use: every C++ file of the game, its tests and benchmarks includes the
# headers of what it uses itself, and nothing it does not use, so that a library whose headers
# stop including each other (as GCC 14's did with <cstdint>) cannot break the build. Uses
# clang-tidy's misc-include-cleaner where the installed clang-tidy has it (Debian 13's does;
# Debian 12's clang-tidy 14 does not: then it says so and succeeds). SDL, fontconfig, FreeType
# and the test libraries are left out: their umbrella headers are the documented way in; so
# are the standard library's private bits/ headers, which nothing may include.
#   scripts/include-check.sh [BUILD_DIR]   with BUILD_DIR's compile_commands.json (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if ! clang-tidy --list-checks --checks='-*,misc-include-cleaner' 2>/dev/null | grep -q misc-include-cleaner; then
  echo "include check skipped: this clang-tidy ($(clang-tidy --version | grep -o 'version [0-9.]*' | head -n1)) has no misc-include-cleaner"
  exit 0
fi
[[ -f "$build/compile_commands.json" ]] || { echo "no $build/compile_commands.json: build first" >&2; exit 1; }
# A build that compiles the test programs a batch of sources at a time (BRIKKON_UNITY_TESTS) lists
# the batches in its compile commands, not the tests' own sources: those come from the same build
# configured once more with each source alone, beside it (configured only, nothing is built).
if grep -qF '/Unity/unity_' "$build/compile_commands.json"; then
  cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
  cmake -S . -B "$build/include-check" -DBRIKKON_UNITY_TESTS=OFF -DBRIKKON_PLATFORM="$(cached BRIKKON_PLATFORM)" \
    -DCMAKE_BUILD_TYPE="$(cached CMAKE_BUILD_TYPE)" -DBUILD_TESTING="$(cached BUILD_TESTING)" \
    -DBRIKKON_BENCH="$(cached BRIKKON_BENCH)" >/dev/null
  build=$build/include-check
fi
files=()
while IFS= read -r -d '' f; do
  grep -qF "/$f\"" "$build/compile_commands.json" && files+=("$f")
done < <(scripts/source-files.sh 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp')
ignored='bits/.*;SDL2/.*;SDL_.*;begin_code\.h;close_code\.h;fontconfig/.*;ft2build\.h;freetype/.*;gtest/.*;gmock/.*;benchmark/.*'
config="{Checks: '-*,misc-include-cleaner', WarningsAsErrors: '*',
  CheckOptions: {misc-include-cleaner.IgnoreHeaders: '$ignored'}}"
scripts/tidy-files.sh -p "$build" --quiet --config="$config" -- "${files[@]}"
echo "include check: ${#files[@]} files include what they use"
