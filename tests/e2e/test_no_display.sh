#!/usr/bin/env bash
# Without a display the program says that it needs a graphical session and exits with code 1.
set -uo pipefail
out=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= "$1" 2>&1)
rc=$?
[[ $rc == 1 ]] || { echo "FAIL: exit code $rc"; exit 1; }
grep -qi "graphical session" <<<"$out" || { echo "FAIL: message was: $out"; exit 1; }
echo "-- ok: $out"
