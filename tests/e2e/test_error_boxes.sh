#!/usr/bin/env bash
# The error box where the game cannot start, or cannot save on its way out, as a player who
# started it from the desktop sees it:
# - a high-score table that cannot be read (its "Count" stored as a number, not as text): the
#   box says why, and it is the program's only window; Enter closes it and the program ends
#   with exit code 1, not a crash, the options written back and the table left as it was;
# - options that cannot be saved when the player closes the window, with its close button or
#   through the window manager: the box says why while the game window is still up, and waits;
#   Enter closes it, and the program ends with exit code 1.
source "$(dirname "$0")/lib.sh" "$1"
start_x
layout 536 348
CONFIG=$XDG_CONFIG_HOME/Velmoc

# program_windows: the mapped windows titled as the game.
program_windows() { viewable_windows | awk '{ id = $1; $1 = ""; $2 = ""; sub(/^  /, ""); if ($0 == "Brikkon") print id }'; }

note "a high-score table that cannot be read"
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' "[$STORE_KEY\\HighScore]" '"Count"=dword:00000003' |
  write_store
start_game
box=$(wait_window Brikkon)
screen_shot unreadable-table >/dev/null
[[ "$(program_windows | wc -l)" == 1 ]] || fail "more than the box is shown:"$'\n'"$(viewable_windows)"
geometry "$box"
((WIN_H < 200)) || fail "the window shown is ${WIN_W}x$WIN_H, not an error box"
grep -qF "Invalid data type for 'Count'" "$E2E_DIR/game.log" || fail "the reason was not given"
press "$box" Return
wait_exit 10
[[ "$EXIT_CODE" == 1 ]] || fail "the program ended with code $EXIT_CODE after the box (139: a crash)"
expect_value Options FullScreen 0
expect_value Options Sound 1
store_text | grep -qxF '"Count"=dword:00000003' || fail "the table was changed:"$'\n'"$(store_text)"

for way in "close button" "window manager"; do
  note "closed with the $way"
  rm -rf "$CONFIG"
  start_game
  wid=$(wait_window Brikkon)
  wait_game_view "$wid"
  # The settings folder becomes a plain file while the game runs; nothing is saved until the end.
  printf 'not a folder\n' >"$CONFIG"
  if [[ "$way" == "close button" ]]; then
    click "$wid" $((3 * C)) $((9 * C + C / 2))
  else
    # Openbox re-grabs its keys when the focus moves: a key pressed at once may reach the game.
    activate "$wid"
    sleep 0.3
    xdotool key alt+F4
    sleep 1
    [[ -z "$(program_windows | grep -vx "$wid")" ]] && { activate "$wid"; sleep 0.5; xdotool key alt+F4; }
  fi
  box=$(wait_message_box)
  [[ "$box" != "$wid" ]] || fail "the error box is the game window"
  screen_shot "options-at-exit-$way" >/dev/null
  xwininfo -id "$wid" | grep -q 'Map State: IsViewable' || fail "the game window was gone before the box"
  grep -qF "Not a directory" "$E2E_DIR/game.log" || fail "the reason was not given"$'\n'"$(cat "$E2E_DIR/game.log")"
  sleep 1
  game_running || fail "the box did not wait for the player"
  press "$box" Return
  wait_exit 10
  [[ "$EXIT_CODE" == 1 ]] || fail "the program ended with code $EXIT_CODE though the options were not saved"
  grep -q "the options could not be saved: .*Not a directory" "$E2E_DIR/game.log" ||
    fail "the unsaved options were not reported on standard error"
  [[ "$(cat "$CONFIG")" == "not a folder" ]] || fail "the plain file in the folder's place was changed"
done
note "ok"
