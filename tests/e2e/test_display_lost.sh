#!/usr/bin/env bash
# The display goes away under a running game (the X server ends): the game ends by itself with
# exit code 1 and one line on standard error, and what it keeps is saved first: the full-screen
# option switched on just before is in the settings file.
source "$(dirname "$0")/lib.sh" "$1"
start_x
start_game
wid=$(wait_window Brikkon)
wait_size "$wid" 536 348
layout 536 348
wait_game_view "$wid"
press "$wid" F4
wait_size "$wid" "$SCR_W" "$SCR_H" 0 0
sleep 0.5

note "the X server ends"
kill -KILL "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""
wait_exit 10
[[ "$EXIT_CODE" == 1 ]] || fail "the game ended with code $EXIT_CODE, not 1"
[[ $(grep -c . "$E2E_DIR/game.log") == 1 ]] || fail "the game said more than one line:"$'\n'"$(cat "$E2E_DIR/game.log")"
grep -q 'display' "$E2E_DIR/game.log" || fail "the game did not say the display was lost: $(cat "$E2E_DIR/game.log")"
expect_value Options FullScreen 1
note "ok"
