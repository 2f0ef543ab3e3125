#!/usr/bin/env bash
# Full screen, the name prompt and the error box as players meet them under a desktop's window
# manager (the second argument: openbox, xfwm4, mutter, kwin_x11, marco or metacity), on a
# 1920x1080 screen; what the checks read is what the screen shows, not only the window's own
# pixels (a compositing manager may show something else):
# - F4 covers the screen without a frame, the well drawn where the layout for 1920x1080 puts it;
# - F4 again brings back the 536x348 window at its place, with its frame and the game's picture;
# - the same after ten quick presses of F4, pressed faster than the manager answers them: the
#   game is still running;
# - over a full-screen game, the name prompt is on top with the focus (the name is typed without
#   the test giving it the focus), while the game window stays full screen and viewable;
# - the settings file held by another program: the error box is on top with the focus likewise;
# - SIGTERM ends the game with exit code 0, the name stored.
source "$(dirname "$0")/lib.sh" "$1"
E2E_WM=${2:?the window manager}
command -v "$E2E_WM" >/dev/null || { echo "SKIP: $E2E_WM is not installed"; exit 77; }
start_x 1920x1080
WINDOW_W=536
WINDOW_H=348
NAME='Ann'

# frame_top WID: the height of the frame above the client area, as the manager states it.
frame_top() {
  xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | awk -F' = ' '/=/ { split($2, e, ", "); print e[3] }'
}

# on_screen NAME: the screen as shown, with the well in the place the layout (C, BL, BT, the
# client's origin WIN_X, WIN_Y) puts it: mostly blue there, little blue elsewhere (a picture
# left stretched over the screen has its blue everywhere). The screenshot is left in PNG.
on_screen() {
  local end=$((SECONDS + 10)) well all
  while ((SECONDS < end)); do
    PNG=$(screen_shot "$1")
    well=$(colour_share "$PNG" $((WIN_X + BL)) $((WIN_Y + BT)) $((10 * C)) $((20 * C)) "$BLUE")
    all=$(colour_share "$PNG" 0 0 "$SCR_W" "$SCR_H" "$BLUE")
    awk -v w="$well" -v a="$all" -v wa=$((200 * C * C)) -v sa=$((SCR_W * SCR_H)) \
      'BEGIN { exit !(w >= 0.5 && a <= 1.5 * wa / sa + 0.01) }' && return 0
    sleep 0.2
  done
  fail "the screen does not show the game's picture in the window at $WIN_X,$WIN_Y" \
    "(well ${well} blue, the whole screen ${all}; $PNG)"
}

# full_screen WID NAME: the window covers the screen, the state says so, and the screen shows
# the board where the layout for the screen's size puts it.
full_screen() {
  wait_size "$1" "$SCR_W" "$SCR_H" 0 0
  xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "the window is not in the full-screen state"
  layout "$SCR_W" "$SCR_H"
  on_screen "$2"
  [[ $(pixel "$PNG" $((BL - 1)) $((BT + 10 * C))) == 0,0,0 && $(pixel "$PNG" $((BL + 10 * C)) $((BT + 10 * C))) == 0,0,0 ]] ||
    fail "the board's edges are not where the layout for ${SCR_W}x$SCR_H puts them"
}

# windowed WID NAME: the window at its size and place, framed, the game's picture on screen.
windowed() {
  wait_size "$1" "$WINDOW_W" "$WINDOW_H" "$home_x" "$home_y"
  local top
  top=$(frame_top "$1")
  ((${top:-0} > 0)) || fail "the window has no frame (_NET_FRAME_EXTENTS: $(xprop -id "$1" _NET_FRAME_EXTENTS))"
  layout "$WINDOW_W" "$WINDOW_H"
  on_screen "$2"
}

# settle WID: waits until the window has kept its size, place and state for two seconds (a
# window manager under load may take a second to switch a window) and sets the geometry.
settle() {
  local before="" now end=$((SECONDS + 30))
  while ((SECONDS < end)); do
    geometry "$1"
    now="$WIN_X $WIN_Y $WIN_W $WIN_H $(xprop -id "$1" _NET_WM_STATE)"
    [[ "$now" == "$before" ]] && return 0
    before=$now
    sleep 2
  done
  fail "the window does not come to rest: ${WIN_W}x$WIN_H at $WIN_X,$WIN_Y"
}

# on_top WID NAME: what the screen shows where the window is, is the window (a few points
# across it), and the window has the focus.
on_top() {
  local own screen at x y end=$((SECONDS + 5)) ok
  geometry "$1"
  while ((SECONDS < end)); do
    own=$(shot "$1" "$2")
    screen=$(screen_shot "$2-screen")
    ok=1
    for at in "4 4" "$((WIN_W / 2)) $((WIN_H / 2))" "$((WIN_W - 5)) $((WIN_H - 5))"; do
      read -r x y <<<"$at"
      [[ $(pixel "$screen" $((WIN_X + x)) $((WIN_Y + y))) == $(pixel "$own" "$x" "$y") ]] || ok=""
    done
    [[ -n "$ok" ]] && break
    sleep 0.2
  done
  [[ -n "$ok" ]] || fail "the screen does not show the $2 at $((WIN_X + x)),$((WIN_Y + y)) ($screen)"
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null || true)
  note "$2 ${WIN_W}x$WIN_H at $WIN_X,$WIN_Y; the focus on $(printf '0x%x' "${focus:-0}")"
}

start_game
wid=$(wait_window Brikkon)
wait_size "$wid" "$WINDOW_W" "$WINDOW_H"
geometry "$wid"
home_x=$WIN_X
home_y=$WIN_Y
windowed "$wid" window
note "$E2E_WM: window at $home_x,$home_y"

note "F4 there and back"
press "$wid" F4
full_screen "$wid" full-screen
press "$wid" F4
windowed "$wid" back

# A window manager may take the focus away while it switches a window, and keys pressed then do
# not reach the game: the game may end up in either state, but sane in it.
note "ten quick presses of F4"
KEY_DELAY=20 press "$wid" F4 F4 F4 F4 F4 F4 F4 F4 F4 F4
settle "$wid"
game_running || fail "the game ended during the quick presses of F4"
if ((WIN_W == SCR_W)); then
  note "an odd number of the presses reached the game: full screen"
  full_screen "$wid" after-quick-presses
  press "$wid" F4
fi
windowed "$wid" after-quick-presses
game_running || fail "the game ended after the quick presses of F4"

note "the name prompt over the full-screen game"
press "$wid" F4
full_screen "$wid" before-prompt
press "$wid" m o x t u l
prompt=$(drop_to_prompt "$wid")
on_top "$prompt" prompt
# Typed as a player types, at whatever has the focus.
xdotool type --delay 40 "$NAME"
geometry "$wid"
[[ "$WIN_W" == "$SCR_W" && "$WIN_H" == "$SCR_H" ]] || fail "the game left full screen behind the prompt: ${WIN_W}x$WIN_H"
xwininfo -id "$wid" | grep -q 'Map State: IsViewable' || fail "the game window is not viewable behind the prompt"

note "the error box over the full-screen game (the settings file held by another program)"
exec {lock}>"$STORE.lock"
flock -x "$lock"
xdotool key Return
wait_gone "$prompt"
box=$(wait_message_box)
on_top "$box" error-box
grep -q 'Cannot lock the settings file' "$E2E_DIR/game.log" || note "(the reason is not on standard error; the box was seen)"
exec {lock}>&-
xdotool key Return
wait_gone "$box"
xwininfo -id "$wid" | grep -q 'Map State: IsViewable' || fail "the game window is not viewable after the error box"

kill_game TERM
[[ "$EXIT_CODE" == 0 ]] || fail "SIGTERM ended the game with code $EXIT_CODE"
expect_value HighScore Name1 "$NAME"
expect_value Options FullScreen 1
note "ok"
