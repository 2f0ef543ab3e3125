#!/usr/bin/env bash
# Prints the source tree's files, NUL-separated, relative to the top: everything but what
# .gitignore names (build folders, the package build's leftovers, editor files) and .git.
# Works the same in a clone and in an unpacked source tarball, with or without git.
#   scripts/source-files.sh [PATTERN...]   only the files whose path matches a find -path pattern
set -euo pipefail
cd "$(dirname "$0")/.."

prune=(-path ./.git)
skip=()
while IFS= read -r line || [[ -n "$line" ]]; do
  line=${line%%#*}
  line=${line%"${line##*[![:space:]]}"}
  [[ -z "$line" ]] && continue
  line=${line%/}
  if [[ "$line" == /* ]]; then
    prune+=(-o -path ".$line")
  else
    skip+=(! -name "$line")
  fi
done <.gitignore

only=()
if (($#)); then
  only=(\()
  for pattern in "$@"; do
    ((${#only[@]} > 1)) && only+=(-o)
    only+=(-path "./$pattern")
  done
  only+=(\))
fi

find . \( "${prune[@]}" \) -prune -o \( -type f -o -type l \) "${skip[@]}" "${only[@]}" -printf '%P\0' | LC_ALL=C sort -z
