#!/usr/bin/env bash
# Style is checked by tools: clang-format on every C++ file, clang-tidy on the program's
# sources (with the compile commands of build/). Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' -t files < <(scripts/source-files.sh '*.cpp' '*.h' | grep -zv '^fuzz/corpus/')
clang-format --dry-run --Werror "${files[@]}"
# Each platform subsystem reaches another's headers only through the include folders its target
# is given: a path climbing out of a folder would pass by the build's layering.
if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?\.\./' src; then
  echo "style: an include climbs out of its folder (../); include public headers by name" >&2
  exit 1
fi
# The engine and the game include nothing of SDL, the system or the display server.
scripts/layer-check.sh
# The files this build compiles: another system's backends are checked by that system's build.
sources=()
while IFS= read -r -d '' f; do
  grep -qF "/$f\"" build/compile_commands.json && sources+=("$f")
done < <(scripts/source-files.sh 'src/*.cpp')
scripts/tidy-files.sh -p build --quiet -- "${sources[@]}"
desktop-file-validate data/brikkon.desktop
