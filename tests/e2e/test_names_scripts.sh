#!/usr/bin/env bash
# Names in Chinese, Japanese and Korean in the high-score view of the real program:
# - until text is first shown, the text libraries are not even loaded (the first frame has none);
# - the view draws each such name with real glyphs: two names of one length look different.
source "$(dirname "$0")/lib.sh" "$1"
start_x
layout 536 348

text_libraries() { grep -oE 'lib(SDL2_ttf|fontconfig|freetype|harfbuzz)[^/ ]*\.so[.0-9]*' "/proc/$GAME_PID/maps" | sort -u || true; }

names=("李小龍" "王大明" "さくら" "ひかり" "김민수" "이영희" "Ann 東京" "Zoë" "Олег" "אבג")
{
  printf 'Windows Registry Editor Version 5.00\n\n[%s\\HighScore]\n"Count"="10"\n' "$STORE_KEY"
  for i in $(seq 10); do printf '"Name%d"="%s"\n"Score%d"="%d"\n' "$i" "${names[i - 1]}" "$i" $((1000 - 10 * i)); done
  printf '\n[%s\\Options]\n"FullScreen"="0"\n"Sound"="0"\n' "$STORE_KEY"
} | write_store

start_game
wid=$(wait_window Brikkon)
wait_game_view "$wid"
loaded=$(text_libraries)
[[ -z "$loaded" ]] || fail "text libraries loaded before any text was shown:"$'\n'"$loaded"

click "$wid" $((3 * C)) $((5 * C + C / 2))
sleep 0.5
png=$(shot "$wid" cjk-names)
loaded=$(text_libraries)
grep -q SDL2_ttf <<<"$loaded" && grep -q fontconfig <<<"$loaded" ||
  fail "the high-score view is shown but the text libraries are not loaded:"$'\n'"$loaded"

# The name's part of a row (right of the place number, left of the score), as red-ink pixels.
row_ink() {
  convert "$png" -crop "$((5 * C))x${C}+$((BL + 2 * C))+$((BT + $1 * C))" +repage -alpha off \
    -fx 'r > 0.4 && g < 0.3 && b < 0.3 ? 1 : 0' -colorspace gray -depth 8 gray:- | md5sum | cut -d' ' -f1
}
blank=$(convert -size "$((5 * C))x${C}" xc:black -depth 8 gray:- | md5sum | cut -d' ' -f1)
for pair in "0 1" "2 3" "4 5"; do
  set -- $pair
  first=$(row_ink "$1")
  second=$(row_ink "$2")
  [[ "$first" != "$blank" && "$second" != "$blank" ]] || fail "no ink in the name of row $(($1 + 1)) or $(($2 + 1)) ($png)"
  [[ "$first" != "$second" ]] || fail "${names[$1]} and ${names[$2]} are drawn alike ($png)"
done
kill_game TERM
[[ "$EXIT_CODE" == 0 ]] || fail "SIGTERM ended the game with code $EXIT_CODE"
note "ok"
