#!/usr/bin/env bash
# The web page's figures (tests/web/bench.mjs says what and how): the first load to the first
# frame, the first transfer gzipped, and idle play's renderer CPU against a blank page's
# (measured first, in the browser just started), medians; each figure printed with its aim.
#   scripts/web/bench-web.sh [--no-build]
# BENCH_SECONDS (default 20) and BENCH_ROUNDS (default 3) set the idle windows; BRIKKON_WEB_DIST
# names a built page instead of building dist/web with scripts/web/dist.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=1
[[ "${1:-}" == --no-build || -n "${BRIKKON_WEB_DIST:-}" ]] && build=""
scripts/web/browser-setup.sh
[[ -z "$build" ]] || scripts/web/dist.sh
export BRIKKON_WEB_DIST=${BRIKKON_WEB_DIST:-dist/web}
[[ -f "$BRIKKON_WEB_DIST/index.html" ]] || { echo "no web page in $BRIKKON_WEB_DIST (index.html missing)" >&2; exit 1; }
node tests/web/bench.mjs
