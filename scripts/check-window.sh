#!/usr/bin/env bash
# Starts a built or installed game under Xvfb with openbox and checks what a player first
# sees: a window titled "Brikkon" with a 536 x 348 client area and the game drawn in it; then
# SIGTERM must end it with exit code 0.
#   scripts/check-window.sh PROGRAM
set -euo pipefail
[[ $# == 1 ]] || { echo "usage: $0 PROGRAM" >&2; exit 2; }
source "$(dirname "$0")/../tests/e2e/lib.sh" "$1"
start_x
layout 536 348
start_game
wid=$(wait_window Brikkon)
geometry "$wid"
[[ "$WIN_W" == 536 && "$WIN_H" == 348 ]] || fail "client area is ${WIN_W}x$WIN_H, not 536x348"
wait_game_view "$wid"
kill_game TERM
[[ "$EXIT_CODE" == 0 ]] || fail "SIGTERM ended the game with code $EXIT_CODE"
echo "ok: $1 showed its 536x348 window titled Brikkon and ended on SIGTERM with code 0"
