#!/usr/bin/env bash
# The browser tests: the web page (dist/web, built by scripts/web/dist.sh) served on 127.0.0.1
# and played in Debian's Chromium, headless, driven by playwright-core (tests/web, pinned by its
# lock file; it downloads no browser).
#   scripts/web/test-web.sh [--no-build] [TEST...]   (TEST: a file name in tests/web, e.g. play)
# Installs what is missing (scripts/web/browser-setup.sh: chromium, Node.js, npm, the tests' npm
# packages), builds dist/web unless --no-build (or BRIKKON_WEB_DIST names a built folder), and
# runs each test file with node's test runner. A test file that fails runs once more, as the
# desktop end-to-end tests do: it fails when it fails again. Exits non-zero when any test fails.
# BRIKKON_WEB_SHOTS=DIR keeps the screenshots the tests read.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=1
tests=()
for arg in "$@"; do
  case $arg in
    --no-build) build="" ;;
    -h | --help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) tests+=("tests/web/${arg%.test.mjs}.test.mjs") ;;
  esac
done
[[ -n "${BRIKKON_WEB_DIST:-}" ]] && build=""

scripts/web/browser-setup.sh

if [[ -n "$build" ]]; then
  [[ -x scripts/web/dist.sh ]] || { echo "scripts/web/dist.sh is missing: nothing builds dist/web" >&2; exit 1; }
  scripts/web/dist.sh
fi
dist=${BRIKKON_WEB_DIST:-dist/web}
[[ -f "$dist/index.html" ]] || { echo "no web page in $dist (index.html missing)" >&2; exit 1; }
export BRIKKON_WEB_DIST=$dist

((${#tests[@]})) || mapfile -t tests < <(ls tests/web/*.test.mjs)
passed=0
failed=0
failures=()
for t in "${tests[@]}"; do
  name=$(basename "$t" .test.mjs)
  echo "== web test: $name"
  if node --test --test-reporter=spec "$t"; then
    passed=$((passed + 1))
  else
    echo "== web test: $name failed; once more"
    if node --test --test-reporter=spec "$t"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      failures+=("$name")
    fi
  fi
done
((failed == 0)) || echo "failed: ${failures[*]}"
echo "$passed passed, $failed failed"
((failed == 0))
