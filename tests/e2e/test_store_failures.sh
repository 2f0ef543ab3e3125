#!/usr/bin/env bash
# A settings file that cannot be written never stops the game. For each way a new user may find
# it broken (the settings folder is a plain file; a directory stands where the file belongs; the
# file system is read-only, where this machine lets the test make one):
# - the game starts, and a game with a score worth a place ends with the name prompt;
# - the player is told once, in the game's error box, with the file and the system's reason;
# - the next game's block falls by itself (the clock was not stopped by the failure);
# - the high-score view shows the entry, kept in memory;
# - SIGTERM ends the program with a non-zero exit code and the reason on standard error;
# - what was on disk is as it was.
source "$(dirname "$0")/lib.sh" "$1"
start_x
layout 536 348
CONFIG=$XDG_CONFIG_HOME/Velmoc
RO_MOUNT=""

undo_read_only() {
  [[ -n "$RO_MOUNT" ]] && umount "$RO_MOUNT" 2>/dev/null
  chattr -R -i "$CONFIG" 2>/dev/null
  RO_MOUNT=""
  return 0
}
trap 'undo_read_only; cleanup' EXIT

# play_to_prompt WID: adds 10 points (M O X T U L), then drops blocks until the name prompt
# shows; prints the prompt's id.
play_to_prompt() {
  local wid=$1
  press "$wid" m o x t u l
  sleep 0.3
  drop_to_prompt "$wid"
}

# scenario NAME REASON: the game run against the broken store set up by the caller.
scenario() {
  local name=$1 reason=$2 wid prompt box png red
  note "$name"
  : >"$E2E_DIR/game.log"
  start_game
  wid=$(wait_window Brikkon)
  wait_game_view "$wid"
  prompt=$(play_to_prompt "$wid")
  activate "$prompt"
  xdotool type --delay 40 "Ann"
  xdotool key Return
  wait_gone "$prompt"

  box=$(wait_message_box)
  [[ "$box" != "$wid" ]] || fail "the error box is the game window"
  screen_shot "$name-box" >/dev/null
  grep -qF "$reason" "$E2E_DIR/game.log" || fail "the reason '$reason' was not given"$'\n'"$(cat "$E2E_DIR/game.log")"
  grep -qF "$CONFIG" "$E2E_DIR/game.log" || fail "the settings file's path was not given"
  # The banner goes on sliding behind the box down to its rest on rows 18 and 19, which the box
  # (centred on the screen) leaves in view; on its way it may be hidden by the box.
  # Looked at every half second until it rests there, for up to 10 s.
  first=$(banner_top "$(shot "$wid" "$name-behind-box-1")")
  local until=$((SECONDS + 10))
  while :; do
    png=$(shot "$wid" "$name-behind-box-2")
    resting=$(banner_rows "$png" | sed -n 20p)
    awk -v s="$resting" 'BEGIN { exit !(s >= 0.2) }' || ((SECONDS >= until)) || { sleep 0.5; continue; }
    break
  done
  note "banner behind the box: top row ${first:-hidden}, then ${resting} of row 19 covered"
  awk -v s="$resting" 'BEGIN { exit !(s >= 0.2) }' && [[ -z "$first" || "$first" -lt 18 ]] ||
    fail "the game froze behind the box"
  activate "$box"
  xdotool key Return
  wait_gone "$box"

  note "the next game's block falls by itself"
  press "$wid" ctrl+n
  sleep 0.3
  wait_tick "$wid"
  wait_tick "$wid"

  note "the high-score view shows the entry"
  click "$wid" $((3 * C)) $((5 * C + C / 2))
  sleep 0.5
  png=$(shot "$wid" "$name-high-scores")
  red=$(convert "$png" -crop "$((10 * C))x${C}+${BL}+${BT}" +repage -alpha off \
    -fx 'r > 0.5 && g < 0.3 && b < 0.3 ? 1 : 0' -colorspace gray -format '%[fx:mean > 0.02]' info:)
  [[ "$red" == 1 ]] || fail "the first row of the table shows no entry"
  # Only one box for the run: the failure is not shown again.
  [[ -z "$(viewable_windows | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }' | grep -cx Brikkon | grep -vx 1)" ]] ||
    fail "more than one window titled Brikkon"

  kill_game TERM
  [[ "$EXIT_CODE" != 0 ]] || fail "the program reported success though nothing could be saved"
  grep -q "the high scores could not be saved: .*$reason" "$E2E_DIR/game.log" ||
    fail "the unsaved scores were not reported at exit"$'\n'"$(cat "$E2E_DIR/game.log")"
  note "$name: exit code $EXIT_CODE"
}

rm -rf "$CONFIG"
printf 'not a folder\n' >"$CONFIG"
scenario folder-is-a-file "Not a directory"
[[ "$(cat "$CONFIG")" == "not a folder" ]] || fail "the plain file in the folder's place was changed"

rm -f "$CONFIG"
mkdir -p "$STORE"
scenario file-is-a-directory "Is a directory"
[[ -d "$STORE" && -z "$(ls -A "$STORE")" ]] || fail "the directory in the file's place was changed"
rmdir "$STORE"

note "read-only file system"
write_options 0 0
before=$(sha256sum "$STORE")
if mount --bind "$CONFIG" "$CONFIG" 2>/dev/null; then
  RO_MOUNT=$CONFIG
  mount -o remount,bind,ro "$CONFIG" 2>/dev/null || { undo_read_only; RO_MOUNT=""; }
fi
if [[ -n "$RO_MOUNT" ]]; then
  scenario read-only-mount "Read-only file system"
elif chattr +i "$CONFIG" 2>/dev/null; then
  scenario immutable-folder "Operation not permitted"
else
  note "SKIPPED read-only case: neither 'mount --bind -o ro' nor 'chattr +i' works here ($(id -un), $(stat -f -c %T "$CONFIG"))"
fi
undo_read_only
[[ "$(sha256sum "$STORE")" == "$before" ]] || fail "the settings file changed on a read-only file system"
note "ok"
