#!/usr/bin/env bash
# A game that earns a place in the table asks for the player's name:
# - the six letters M O X T U L typed during play add 10 points (the score shows two digits);
# - blocks dropped to the end of the game bring up the prompt as a window of its own,
#   titled "You have a high score !?", centred on the screen, while the banner goes on
#   sliding down the game window behind it;
# - a name with quotes, brackets and a backslash, typed and confirmed with Enter, is in
#   the settings file at once: the game is killed with SIGKILL before the file is read.
source "$(dirname "$0")/lib.sh" "$1"
start_x
layout 536 348
NAME='O'"'"'Neil "Q" [x]\y'

start_game
wid=$(wait_window Brikkon)
wait_game_view "$wid"
press "$wid" m o x t u l
sleep 0.4
png=$(shot "$wid" score-10)
[[ $(colour_share "$png" $((BL + 14 * C)) $((BT + 10 * C)) "$C" $((17 * C / 12)) 0,0,0) != 1.00 ]] ||
  fail "M O X T U L did not add points: the score still has one digit"

note "blocks dropped to the end of the game"
prompt=$(drop_to_prompt "$wid")
geometry "$prompt"
note "prompt $prompt: ${WIN_W}x$WIN_H at $WIN_X,$WIN_Y on a ${SCR_W}x$SCR_H screen"
((${WIN_X} + WIN_W / 2 - SCR_W / 2 <= 20 && SCR_W / 2 - WIN_X - WIN_W / 2 <= 20)) || fail "the prompt is not centred across"
((${WIN_Y} + WIN_H / 2 - SCR_H / 2 <= 40 && SCR_H / 2 - WIN_Y - WIN_H / 2 <= 40)) || fail "the prompt is not centred down"
[[ "$prompt" != "$wid" ]] || fail "the prompt is the game window itself"

# The game window keeps drawing behind the prompt: the banner moves down.
first=$(banner_top "$(shot "$wid" behind-prompt-1)")
sleep 1.5
second=$(banner_top "$(shot "$wid" behind-prompt-2)")
note "banner behind the prompt: row ${first:-none}, then row ${second:-none}"
[[ -n "$first" && -n "$second" ]] && ((second > first)) || fail "the banner did not slide while the prompt was open"

activate "$prompt"
xdotool type --delay 40 "$NAME"
sleep 0.3
screen_shot prompt >/dev/null
xdotool key Return
wait_gone "$prompt"
sleep 0.3
kill_game KILL
note "killed; the file says: $(store_text | grep -E '"(Count|Name1|Score1)"' | tr '\n' ' ')"
expect_value HighScore Count 1
expect_value HighScore Name1 "$NAME"
expect_value HighScore Score1 10
note "ok"
