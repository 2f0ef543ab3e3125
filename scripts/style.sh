#!/usr/bin/env bash
# Style is checked by tools: clang-format on every C++ file, clang-tidy on the program's
# sources (with the compile commands of build/). Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^fuzz/corpus/')
clang-format --dry-run --Werror "${files[@]}"
mapfile -t sources < <(git ls-files 'src/*.cpp')
if ! out=$(clang-tidy -p build --quiet "${sources[@]}" 2>&1); then
  grep -v "warnings generated" <<<"$out"
  exit 1
fi
desktop-file-validate data/brikkon.desktop
