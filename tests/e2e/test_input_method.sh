#!/usr/bin/env bash
# A name typed in Chinese through a real input method (IBus, its pinyin engine and its own
# candidate window, started as a desktop starts them), as a player does:
# - the pinyin of twelve characters (36 bytes, more than one of SDL's editing events holds)
#   is shown in the prompt as it is composed: whole, exactly as wide as the same text once
#   committed, its underline in sight above the candidate window;
# - Return while composing is the input method's: the prompt stays open;
# - the committed name is the one stored;
# - IBus's panel lives through it all (a composition must never take the player's candidate
#   window away, here or in any other program).
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/ibus.sh"
trap 'stop_ibus; cleanup' EXIT
ibus_available || fail "IBus, ibus-libpinyin, gdbus and dbus-daemon are needed (scripts/setup.sh --test installs them)"
unset IBUS_ADDRESS GTK_IM_MODULE QT_IM_MODULE XMODIFIERS

TWELVE='我是中国人我爱北京天安门'
PINYIN='woshizhongguorenwoaibeijingtiananmen'

start_x
start_ibus
expect_panel_alive "as IBus started"
note "IBus runs with the pinyin engine and its panel"
write_options 0 0
start_game $(ibus_game_env)
wid=$(wait_window Brikkon)
geometry "$wid"
layout "$WIN_W" "$WIN_H"
wait_game_view "$wid"
press "$wid" m o x t u l
prompt=$(drop_to_prompt "$wid")

# The prompt's field: the rows and columns of its text, from the prompt's layout (a margin of
# 10, the prompt's line of 16 pixels, a gap of 6, then the field, 26 high, with a sunken frame
# of 2 and its text 3 pixels in from that).
geometry "$prompt"
FIELD_X=12
FIELD_W=$((WIN_W - 24))
TEXT_Y=37
UNDER_Y=53

# type_in_prompt TEXT: types into the prompt once it has the focus and IBus knows it does.
type_in_prompt() {
  local end=$((SECONDS + 5))
  activate "$prompt"
  while (($(xdotool getwindowfocus 2>/dev/null || echo 0) != prompt)); do
    ((SECONDS < end)) || fail "the prompt did not take the focus"
    sleep 0.05
  done
  sleep 0.3
  xdotool type --delay 60 "$1"
}

# settled NAME: a screenshot of the screen once the prompt looks the same in two in a row (the
# input method answers each key in its own time; behind the prompt the banner may still slide);
# prints its path.
settled() {
  local previous="" png sum end=$((SECONDS + 10))
  while ((SECONDS < end)); do
    png=$(screen_shot "$1")
    sum=$(convert "$png" -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage -depth 8 rgb:- | md5sum)
    [[ "$sum" == "$previous" ]] && { echo "$png"; return 0; }
    previous=$sum
    sleep 0.3
  done
  fail "the prompt did not settle within 10s"
}

# text_line PNG: the field's line of text in a screenshot of the screen, as a checksum.
text_line() {
  convert "$1" -crop "${FIELD_W}x16+$((WIN_X + FIELD_X))+$((WIN_Y + TEXT_Y))" +repage -depth 8 rgb:- | md5sum
}

# black_in_row PNG Y: the number of black pixels in the field's row Y (client pixels).
black_in_row() {
  convert "$1" -crop "${FIELD_W}x1+$((WIN_X + FIELD_X))+$((WIN_Y + $2))" +repage -alpha off $(only_colour 0,0,0) \
    -format '%[fx:int(w*mean+0.5)]' info:
}

# candidate_top: the top (screen pixels) of IBus's candidate window, or nothing when none is shown.
candidate_top() {
  local id info
  # The panel's other windows are unmapped, or a few pixels wide.
  for id in $(xwininfo -root -tree | awk '/"ibus-ui-gtk3"/ { print $1 }'); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    grep -q 'Map State: IsViewable' <<<"$info" || continue
    (($(awk '/^ *Width:/ { print $2 }' <<<"$info") > 50)) || continue
    awk '/Absolute upper-left Y/ { print $4; exit }' <<<"$info"
    return 0
  done
}

# settle_until NAME CHECK: settled screenshots until CHECK holds for one (the engine may still
# be at work on the last keys when the prompt first looks settled), for 10s at most; prints
# the last one's path.
settle_until() {
  local png end=$((SECONDS + 10))
  while :; do
    png=$(settled "$1")
    "$2" "$png" && break
    ((SECONDS < end)) || break
    sleep 0.3
  done
  echo "$png"
}
composing_whole() {
  local top
  top=$(candidate_top)
  [[ -n "$top" ]] && (($(black_in_row "$1" "$UNDER_Y") >= 12 * 10 && top > WIN_Y + UNDER_Y))
}
composing() { (($(black_in_row "$1" "$UNDER_Y") > 0)); }
not_composing() { [[ -z "$(candidate_top)" ]] && ! composing "$1"; }

note "typing the pinyin of $TWELVE"
type_in_prompt "$PINYIN"
composing=$(settle_until composing composing_whole)
top=$(candidate_top)
under=$(black_in_row "$composing" "$UNDER_Y")
[[ -n "$top" ]] || fail "no candidate window is shown while composing ($composing)"
note "composing: the underline has $under black pixels; the candidate window's top is at $top," \
  "the underline's row at $((WIN_Y + UNDER_Y))"
# Twelve characters are at least 10 pixels wide each; the last piece of a composition cut in
# pieces (two characters) or one covered by the candidate window shows much less.
((under >= 12 * 10)) || fail "the composition's underline is not in sight ($under black pixels, $composing)"
((top > WIN_Y + UNDER_Y)) || fail "the candidate window (top $top) covers the underline (row $((WIN_Y + UNDER_Y)))"

expect_panel_alive "while the long composition was shown"
xdotool key space
committed=$(settle_until committed not_composing)
not_composing "$committed" || fail "the composition did not end with its commit ($committed)"
[[ "$(text_line "$composing")" == "$(text_line "$committed")" ]] ||
  fail "the composition is not drawn as the committed text is ($composing, $committed)"

note "Return while composing"
type_in_prompt ni
composing "$(settle_until composing-again composing)" || fail "no composition after typing 'ni'"
expect_panel_alive "while the short composition was shown"
xdotool key Return
after_return=$(settle_until after-return not_composing)
[[ -n "$(find_window "$PROMPT")" ]] || fail "Return while composing closed the prompt"
not_composing "$after_return" || fail "Return did not end the composition ($after_return)"
xdotool key Return
wait_gone "$prompt"
sleep 0.3
kill_game TERM
[[ "$EXIT_CODE" == 0 ]] || fail "SIGTERM ended the game with code $EXIT_CODE"
# Return commits the letters being composed as they are.
expect_value HighScore Name1 "${TWELVE}ni"
expect_value HighScore Score1 10
expect_panel_alive "by the time the name was stored"
note "ok"
