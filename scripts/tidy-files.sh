#!/usr/bin/env bash
# Runs clang-tidy over files on every core, a batch of files per run: clang-tidy itself checks one
# file after another, and over the whole tree that is the longest part of the style check.
# Prints the findings (without clang-tidy's counts of suppressed warnings) and exits non-zero
# when any run found something.
#   scripts/tidy-files.sh CLANG_TIDY_ARGS... -- FILES...
set -euo pipefail
args=()
while [[ $# -gt 0 && $1 != -- ]]; do
  args+=("$1")
  shift
done
[[ ${1:-} == -- ]] || { echo "usage: $0 CLANG_TIDY_ARGS... -- FILES..." >&2; exit 2; }
shift
(($# > 0)) || exit 0
jobs=$(nproc)
# Batches small enough that the cores finish close together.
per_run=$((($# + 4 * jobs - 1) / (4 * jobs)))
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
printf '%s\0' "$@" | xargs -0 -P"$jobs" -n"$per_run" sh -c '
  if ! result=$(clang-tidy "$@" 2>&1); then printf "%s\n" "$result"; exit 1; fi' clang-tidy "${args[@]}" \
  >"$out" || status=1
# Less the counts of suppressed warnings and the progress lines clang-tidy prints for many files.
grep -Ev "warnings? generated|treated as errors|^\[[0-9]+/[0-9]+\] Processing file" "$out" || true
exit $status
