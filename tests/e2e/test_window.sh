#!/usr/bin/env bash
# The program opens one window titled "Brikkon" with a 536 x 348 client area; closing
# it through the window manager, or SIGTERM, ends the process with exit code 0.
source "$(dirname "$0")/lib.sh" "$1"
start_x

start_game
wid=$(wait_window Brikkon)
geometry "$wid"
note "window $wid at $WIN_X,$WIN_Y size ${WIN_W}x$WIN_H"
[[ "$WIN_W" == 536 && "$WIN_H" == 348 ]] || fail "client area is ${WIN_W}x$WIN_H, not 536x348"
shot "$wid" first-window >/dev/null
close_window "$wid"
[[ "$EXIT_CODE" == 0 ]] || fail "closing the window ended the game with code $EXIT_CODE"

start_game
wid=$(wait_window Brikkon)
kill_game TERM
[[ "$EXIT_CODE" == 0 ]] || fail "SIGTERM ended the game with code $EXIT_CODE"
[[ -n "$(store_value Options Sound)" ]] || fail "the options were not saved on SIGTERM"
note "ok"
