#!/usr/bin/env bash
# A request the X server refuses does not end the game. A window manager that has hidden the
# name prompt's frame for a moment (as some do while they switch windows) while the game window
# takes the focus: the prompt asks for the focus back, for a window that cannot take it now,
# and the server refuses (BadMatch). The game says so in one line and goes on (the banner
# slides on behind the prompt), and SIGTERM ends it with exit code 0.
source "$(dirname "$0")/lib.sh" "$1"
start_x
layout 536 348

start_game
wid=$(wait_window Brikkon)
wait_game_view "$wid"
press "$wid" m o x t u l
prompt=$(drop_to_prompt "$wid")
frame=$(xwininfo -children -id "$prompt" | awk '/Parent window id:/ { print $4 }')
[[ -n "$frame" && "$frame" != "$(xwininfo -root | awk '/Window id:/ { print $4 }')" ]] || fail "the prompt has no frame"

note "the prompt's frame hidden, the focus on the game window"
xdotool windowunmap "$frame"
for i in 1 2 3 4 5; do
  xdotool windowfocus "$wid" 2>/dev/null || true
  sleep 0.3
done
game_running || fail "the game ended when the prompt could not take the focus"
lines=$(grep -c 'refused' "$E2E_DIR/game.log" || true)
note "said: $(grep refused "$E2E_DIR/game.log" | head -n 3)"
((lines == 1)) || fail "expected one line about the refused request, got $lines"

# The game still runs, the banner goes on sliding behind the prompt, and it ends as usual.
first=$(banner_top "$(shot "$wid" after-refusal-1)")
sleep 1.5
second=$(banner_top "$(shot "$wid" after-refusal-2)")
[[ -n "$first" && -n "$second" ]] && ((second > first)) || fail "the game stopped after the refused request"
kill_game TERM
[[ "$EXIT_CODE" == 0 ]] || fail "SIGTERM ended the game with code $EXIT_CODE"
note "ok"
