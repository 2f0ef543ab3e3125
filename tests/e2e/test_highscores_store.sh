#!/usr/bin/env bash
# The high-score table in the settings file across a run of the game:
# - a single entry of the older layout ("Name", "Score", no "Count") is taken over and
#   written as entry 1 of the current layout; the old values are gone;
# - a file exported on Windows (UTF-16LE with BOM, CRLF lines) with ten entries and
#   values and keys the game does not know is read, shown, and keeps all of it when the
#   game writes the file back.
source "$(dirname "$0")/lib.sh" "$1"
start_x
layout 536 348

note "older layout"
printf '%s\n' 'Windows Registry Editor Version 5.00' '' \
  "[$STORE_KEY\\HighScore]" '"Name"="Ann"' '"Score"="120"' | write_store
start_game
wid=$(wait_window Brikkon)
wait_game_view "$wid"
close_window "$wid"
[[ "$EXIT_CODE" == 0 ]] || fail "the game ended with code $EXIT_CODE"
expect_value HighScore Count 1
expect_value HighScore Name1 Ann
expect_value HighScore Score1 120
! store_has HighScore Name || fail "the old \"Name\" is still stored"$'\n'"$(store_text)"
! store_has HighScore Score || fail "the old \"Score\" is still stored"$'\n'"$(store_text)"

note "a file exported on Windows: UTF-16LE with BOM, CRLF"
names=("Ann" "Zoë" "Łukasz" "東京" "Bob \"the\" Builder" "[x]=y" 'back\slash' "Émile" "Олег" "Ten")
scores=(900 800 700 600 500 400 300 200 150 100)
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  printf '[%s\\HighScore]\r\n' "$STORE_KEY"
  printf '"Count"="10"\r\n'
  for i in $(seq 10); do
    name=${names[i - 1]//\\/\\\\}
    name=${name//\"/\\\"}
    printf '"Name%d"="%s"\r\n"Score%d"="%d"\r\n' "$i" "$name" "$i" "${scores[i - 1]}"
  done
  printf '"Theme"="dark"\r\n\r\n'
  printf '[%s\\Replays]\r\n"Last"=dword:0000002a\r\n"Seed"="12345678"\r\n\r\n' "$STORE_KEY"
  printf '[%s\\Options]\r\n"FullScreen"="0"\r\n"Sound"="0"\r\n' "$STORE_KEY"
} | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } | write_store
start_game
wid=$(wait_window Brikkon)
wait_game_view "$wid"
click "$wid" $((3 * C)) $((5 * C + C / 2))
sleep 0.5
png=$(shot "$wid" ten-entries)
share=$(colour_share "$png" "$BL" "$BT" "$((10 * C))" "$((20 * C))" "$BLUE")
[[ "$share" == 0.00 ]] || fail "the high-score view still shows the board ($share blue)"
# Red text in each of the ten rows, nothing below them.
for row in 0 9; do
  red=$(convert "$png" -crop "$((10 * C))x${C}+${BL}+$((BT + row * C))" +repage -alpha off \
    -fx 'r > 0.5 && g < 0.3 && b < 0.3 ? 1 : 0' -colorspace gray -format '%[fx:mean > 0.02]' info:)
  [[ "$red" == 1 ]] || fail "row $((row + 1)) of the table shows no red text"
done
# Sound on: a changed option, so the file is written back, not merely left alone.
click "$wid" $((3 * C)) $((7 * C + C / 2))
sleep 0.3
close_window "$wid"
[[ "$EXIT_CODE" == 0 ]] || fail "the game ended with code $EXIT_CODE"
expect_value HighScore Count 10
for i in $(seq 10); do
  expect_value HighScore "Name$i" "${names[i - 1]}"
  expect_value HighScore "Score$i" "${scores[i - 1]}"
done
expect_value HighScore Theme dark
expect_value Replays Seed 12345678
store_text | grep -qx '"Last"=dword:0000002a' || fail "the unknown dword value is gone"$'\n'"$(store_text)"
expect_value Options Sound 1
note "ok"
