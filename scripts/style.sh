#!/usr/bin/env bash
# Style is checked by tools: clang-format on every C++ file, clang-tidy on the program's
# sources (with the compile commands of build/). Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' -t files < <(scripts/source-files.sh '*.cpp' '*.h' | grep -zv '^fuzz/corpus/')
clang-format --dry-run --Werror "${files[@]}"
mapfile -d '' -t sources < <(scripts/source-files.sh 'src/*.cpp')
if ! out=$(clang-tidy -p build --quiet "${sources[@]}" 2>&1); then
  grep -v "warnings generated" <<<"$out"
  exit 1
fi
desktop-file-validate data/brikkon.desktop
