#!/usr/bin/env bash
# Full screen and the stored options:
# - F4 makes the window cover the whole screen without a border, drawn in the layout for
#   the screen's size; F4 again brings back the window at its earlier size;
# - the FULL SCREEN button does the same, in both directions;
# - sound off, full screen on, close: the file holds "FullScreen"="1" and "Sound"="0", and
#   the next start is full screen and silent;
# - a stored "FullScreen" of "yes" (not a number) starts in a window;
# - a screen with no mode of at least 640 x 480 and "FullScreen"="1" stored: an error box
#   says so, then the game goes on in a window, and the option is stored off at the end;
#   F4 there brings the box with the game already back in its bordered window, drawn, and
#   its clock going on behind the box.
source "$(dirname "$0")/lib.sh" "$1"
start_x
WINDOW_W=536
WINDOW_H=348

# full_screen WID NAME: the window covers the screen, the state says so, and a frame shows
# the board where the layout for the screen's size puts it.
full_screen() {
  wait_size "$1" "$SCR_W" "$SCR_H" 0 0
  xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "the window is not in the full-screen state"
  layout "$SCR_W" "$SCR_H"
  wait_game_view "$1"
  local png
  png=$(shot "$1" "$2")
  note "full screen: square $C, board at $BL,$BT"
  # Just outside the board: black on every side.
  [[ $(pixel "$png" $((BL - 1)) $((BT + 10 * C))) == 0,0,0 && $(pixel "$png" $((BL + 10 * C)) $((BT + 10 * C))) == 0,0,0 ]] ||
    fail "the board's edges are not where the layout for ${SCR_W}x$SCR_H puts them"
}

windowed() {
  wait_size "$1" "$WINDOW_W" "$WINDOW_H"
  layout "$WINDOW_W" "$WINDOW_H"
  wait_game_view "$1"
}

start_game
wid=$(wait_window Brikkon)
windowed "$wid"
geometry "$wid"
note "window at $WIN_X,$WIN_Y"

note "F4 there and back"
press "$wid" F4
full_screen "$wid" f4-full-screen
press "$wid" F4
windowed "$wid"
shot "$wid" f4-back >/dev/null
geometry "$wid"
note "window back at $WIN_X,$WIN_Y"

note "the FULL SCREEN button there and back"
layout "$WINDOW_W" "$WINDOW_H"
click "$wid" $((3 * C)) $((3 * C + C / 2))
full_screen "$wid" button-full-screen
click "$wid" $((3 * C)) $((3 * C + C / 2))
windowed "$wid"

note "sound off, full screen on, close"
click "$wid" $((3 * C)) $((7 * C + C / 2))
press "$wid" F4
full_screen "$wid" sound-off-full-screen
click "$wid" $((3 * C)) $((9 * C + C / 2))
wait_exit 10
[[ "$EXIT_CODE" == 0 ]] || fail "the fifth button ended the game with code $EXIT_CODE"
expect_value Options FullScreen 1
expect_value Options Sound 0

note "the next start is full screen and silent"
start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/sound.raw"
wid=$(wait_window Brikkon)
full_screen "$wid" start-full-screen
sleep 1
# The disk driver makes its file when the device opens: with the sound off nothing is played,
# so no device is opened at all.
[[ ! -e "$E2E_DIR/sound.raw" ]] || fail "a sound device was opened with the sound off"
kill_game TERM
expect_value Options FullScreen 1
expect_value Options Sound 0

note "\"FullScreen\"=\"yes\" starts in a window"
printf '%s\n' 'Windows Registry Editor Version 5.00' '' "[$STORE_KEY\\Options]" '"FullScreen"="yes"' '"Sound"="0"' |
  write_store
start_game
wid=$(wait_window Brikkon)
windowed "$wid"
sleep 0.5
windowed "$wid"
kill_game TERM
expect_value Options FullScreen 0

note "a 600x400 screen: the error, then a window"
start_x 600x400
printf '%s\n' 'Windows Registry Editor Version 5.00' '' "[$STORE_KEY\\Options]" '"FullScreen"="1"' '"Sound"="0"' |
  write_store
start_game
box=$(wait_message_box)
geometry "$box"
note "error box $box: ${WIN_W}x$WIN_H"
screen_shot error-box >/dev/null
activate "$box"
xdotool key Return
wait_gone "$box"
wid=$(wait_window Brikkon)
windowed "$wid"
screen_shot after-error >/dev/null
grep -q 'Display mode cannot be changed (640x480 8bit)' "$E2E_DIR/game.log" ||
  note "(the message is not on standard error; the box was seen)"

note "F4 on that screen: the window is back before the box, drawn, with the clock going on"
press "$wid" F4
box=$(wait_message_box)
windowed "$wid"
! xprop -id "$wid" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0' || fail "the window has no border behind the box"
wait_tick "$wid"
screen_shot switch-error-box >/dev/null
activate "$box"
xdotool key Return
wait_gone "$box"
windowed "$wid"
kill_game TERM
[[ "$EXIT_CODE" == 0 ]] || fail "the game ended with code $EXIT_CODE"
expect_value Options FullScreen 0
note "ok"
