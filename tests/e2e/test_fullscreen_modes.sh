#!/usr/bin/env bash
# Full screen on a monitor that lists several modes (Xorg, dummy driver, 1920x1080 desktop):
# - F4 leaves the monitor at 1920x1080; the window covers the screen without a border, and the
#   640x480 game is shown at twice its size, 1280x960, centred on black;
# - a click on NEW GAME in full screen starts a new game; a click on the black margin, where a
#   stretched picture would have had that button, does nothing;
# - F4 brings back the 536x348 window at its place;
# - a game that earns a place in the table asks for the name above the full-screen window;
# - a game killed with SIGKILL in full screen leaves the monitor at 1920x1080;
# - with a second monitor at 1024x768 beside the first, full screen covers the monitor the
#   window is on, the page fitted to it (1.6x), and F4 brings the window back there.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/xorg_dummy.sh"
start_xorg_dummy
expect_mode 1920x1080
WINDOW_W=536
WINDOW_H=348

# scaled_layout: C, BL and BT of the 640x480 page as the screen shows it, at 2 and centred.
FACTOR=2
PAGE_X=$(((1920 - 2 * 640) / 2))
PAGE_Y=$(((1080 - 2 * 480) / 2))
scaled_layout() {
  layout 640 480
  PAGE_C=$C
  C=$((FACTOR * PAGE_C))
  BL=$((PAGE_X + FACTOR * BL))
  BT=$((PAGE_Y + FACTOR * BT))
}

# full_screen WID NAME: the mode unchanged, the window over the whole screen, the well blue
# where the scaled page puts it, black beyond the page.
full_screen() {
  wait_size "$1" 1920 1080 0 0
  expect_mode 1920x1080
  xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "the window is not in the full-screen state"
  scaled_layout
  wait_game_view "$1"
  local png
  png=$(shot "$1" "$2")
  note "full screen: square $C, well at $BL,$BT"
  # The well's corners: blue just inside the top ones (the block falls in the middle), black
  # just outside every side, as the page's layout puts them at twice its size.
  [[ $(pixel "$png" "$BL" "$BT") == 0,0,255 && $(pixel "$png" $((BL + 10 * C - 1)) "$BT") == 0,0,255 ]] ||
    fail "the well's top corners are not blue at $BL,$BT and $((BL + 10 * C - 1)),$BT"
  [[ $(pixel "$png" $((BL - 1)) $((BT + 10 * C))) == 0,0,0 && $(pixel "$png" $((BL + 10 * C)) $((BT + 10 * C))) == 0,0,0 ]] ||
    fail "the well is not $((10 * C)) pixels wide at $BL"
  # The margins are black: left and right of the page, and above and below it.
  [[ $(colour_share "$png" 0 0 "$PAGE_X" 1080 0,0,0) == 1.00 ]] || fail "the left margin is not black"
  [[ $(colour_share "$png" $((1920 - PAGE_X)) 0 "$PAGE_X" 1080 0,0,0) == 1.00 ]] || fail "the right margin is not black"
  [[ $(colour_share "$png" 0 0 1920 "$PAGE_Y" 0,0,0) == 1.00 ]] || fail "the top margin is not black"
  [[ $(colour_share "$png" 0 $((1080 - PAGE_Y)) 1920 "$PAGE_Y" 0,0,0) == 1.00 ]] || fail "the bottom margin is not black"
  # The menu's top-left button starts at one square of the page from its corner: crisp pixels
  # at twice the size mean the first square's edge falls on an even screen column.
  [[ $(pixel "$png" $((PAGE_X + C - 1)) $((PAGE_Y + C + C / 2))) == 0,0,0 &&
     $(pixel "$png" $((PAGE_X + C)) $((PAGE_Y + C + C / 2))) != 0,0,0 ]] ||
    fail "the NEW GAME button does not start at $((PAGE_X + C)),$((PAGE_Y + C))"
}

start_game
wid=$(wait_window Brikkon)
wait_size "$wid" "$WINDOW_W" "$WINDOW_H"
layout "$WINDOW_W" "$WINDOW_H"
wait_game_view "$wid"
geometry "$wid"
home_x=$WIN_X
home_y=$WIN_Y
note "window at $home_x,$home_y"

note "F4: full screen, the mode kept"
press "$wid" F4
full_screen "$wid" f4-full-screen
screen_shot screen-full-screen >/dev/null

note "a click on the margin does nothing, a click on NEW GAME starts a new game"
KEY_DELAY=10 press "$wid" $(printf 'Down %.0s' $(seq 22))
sleep 0.8
cells=$(grid_cells "$(shot "$wid" settled)")
grep -Eq ',1[6-9]( |$)' <<<"$cells" || fail "the dropped block did not settle at the bottom: $cells"
# Stretched over the whole screen, (100, 80) would be page pixel (33, 35): on NEW GAME.
click "$wid" 100 80
sleep 0.5
cells=$(grid_cells "$(shot "$wid" margin-click)")
grep -Eq ',1[6-9]( |$)' <<<"$cells" || fail "a click on the black margin started a new game: $cells"
click "$wid" $((PAGE_X + FACTOR * (7 * PAGE_C / 2))) $((PAGE_Y + FACTOR * (3 * PAGE_C / 2)))
sleep 0.3
cells=$(grid_cells "$(shot "$wid" new-game)")
[[ $(wc -w <<<"$cells") == 4 ]] || fail "after a click on NEW GAME the well shows more than a new block: $cells"
# Near the top: spawned in rows 0 and 1, a few ticks at most before the picture was taken.
for cell in $cells; do ((${cell#*,} <= 6)) || fail "after a click on NEW GAME the block is not at the top: $cells"; done

note "F4: back to the window at its place"
press "$wid" F4
wait_size "$wid" "$WINDOW_W" "$WINDOW_H" "$home_x" "$home_y"
expect_mode 1920x1080
layout "$WINDOW_W" "$WINDOW_H"
wait_game_view "$wid"
shot "$wid" back >/dev/null

note "the name prompt above the full-screen window"
press "$wid" F4
full_screen "$wid" before-prompt
press "$wid" m o x t u l
prompt=$(drop_to_prompt "$wid")
sleep 0.5
geometry "$prompt"
note "prompt ${WIN_W}x$WIN_H at $WIN_X,$WIN_Y"
# What the screen shows where the prompt is, is the prompt: a few points across it.
own=$(shot "$prompt" prompt)
screen=$(screen_shot prompt-on-screen)
for at in "4 4" "$((WIN_W / 2)) $((WIN_H / 2))" "$((WIN_W - 5)) $((WIN_H - 5))"; do
  read -r x y <<<"$at"
  [[ $(pixel "$screen" $((WIN_X + x)) $((WIN_Y + y))) == $(pixel "$own" "$x" "$y") ]] ||
    fail "the screen does not show the prompt at $((WIN_X + x)),$((WIN_Y + y))"
done
geometry "$wid"
[[ "$WIN_W" == 1920 && "$WIN_H" == 1080 ]] || fail "the game left full screen behind the prompt: ${WIN_W}x$WIN_H"

note "SIGKILL in full screen"
kill_game KILL
expect_mode 1920x1080

note "a second monitor: full screen covers the one the window is on"
add_monitor 1024x768
start_game
wid=$(wait_window Brikkon)
wait_size "$wid" "$WINDOW_W" "$WINDOW_H"
xdotool windowmove "$wid" $((MON2_X + 150)) 200
sleep 0.5
geometry "$wid"
home_x=$WIN_X
home_y=$WIN_Y
((home_x >= MON2_X)) || fail "the window did not move to the second monitor: at $home_x,$home_y"
press "$wid" F4
wait_size "$wid" 1024 768 "$MON2_X" 0
# 640x480 fitted to 1024x768: the well at 1.6 times the page's place, blue in its left column
# (blocks come in the middle and nothing moves them) and black just left of it.
layout 640 480
png=$(shot "$wid" second-monitor)
[[ $(pixel "$png" $((16 * (BL + C / 2) / 10)) $((16 * (BT + 15 * C) / 10))) == 0,0,255 &&
   $(pixel "$png" $((16 * BL / 10 - 2)) $((16 * (BT + 15 * C) / 10))) == 0,0,0 ]] ||
  fail "the well is not drawn where the page fitted to the second monitor puts it"
press "$wid" F4
wait_size "$wid" "$WINDOW_W" "$WINDOW_H" "$home_x" "$home_y"
expect_mode 1920x1080
kill_game TERM
note "ok"
