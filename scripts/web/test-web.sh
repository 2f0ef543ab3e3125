#!/usr/bin/env bash
# The browser tests: the web page (dist/web, built by scripts/web/dist.sh) served on 127.0.0.1
# and played in Debian's Chromium, headless, driven by playwright-core (tests/web, pinned by its
# lock file; it downloads no browser).
#   scripts/web/test-web.sh [--no-build] [TEST...]   (TEST: a file name in tests/web, e.g. play)
# Installs what is missing (chromium, Node.js and npm, the tests' npm packages: npm's cache is
# kept in ${BRIKKON_CACHE:-/var/cache/brikkon}/npm, so a second run needs no network), builds
# dist/web unless --no-build (or BRIKKON_WEB_DIST names a built folder), and runs each test file
# with node's test runner. A test file that fails runs once more, as the desktop end-to-end tests
# do: it fails when it fails again. Exits non-zero when any test fails.
# BRIKKON_WEB_SHOTS=DIR keeps the screenshots the tests read.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=1
tests=()
for arg in "$@"; do
  case $arg in
    --no-build) build="" ;;
    -h | --help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) tests+=("tests/web/${arg%.test.mjs}.test.mjs") ;;
  esac
done
[[ -n "${BRIKKON_WEB_DIST:-}" ]] && build=""

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
missing=()
[[ -x /usr/bin/chromium ]] || missing+=(chromium)
command -v python3 >/dev/null || missing+=(python3)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
node_major=$(node -p 'process.versions.node.split(".")[0]')
((node_major >= 18)) || { echo "Node.js 18 or later is needed, found $(node --version)" >&2; exit 1; }

cache="${BRIKKON_CACHE:-/var/cache/brikkon}/npm"
$sudo mkdir -p "$cache"
(cd tests/web && npm ci --cache "$cache" --prefer-offline --no-audit --no-fund --loglevel=error)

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
