#!/usr/bin/env bash
# Playing the game with the keyboard and the mouse, as a person would:
# - the first frame shows the menu, the blue well with the first block at the top and the score 0;
# - Left moves the falling block one column, Up turns it a quarter;
# - Ctrl+N starts a new game (the settled squares are gone);
# - the HIGH SCORES button shows the table instead of the well, and again returns;
# - blocks dropped one after another end the game, and the GAME OVER banner slides down
#   the well to rest on its bottom two rows (18 and 19);
# - the fifth button ends the program with exit code 0, the options written.
source "$(dirname "$0")/lib.sh" "$1"
start_x
layout 536 348

started=$(date +%s%N)
start_game
wid=$(wait_window Brikkon)
wait_game_view "$wid"
png=$(shot "$wid" first-frame)
cells=$(grid_cells "$png")
# The block spawns in rows 0 and 1, columns 3 to 6, and falls a row every 500 ms.
lowest=$((2 + ($(date +%s%N) - started) / 500000000))
note "first frame: block at $cells"
[[ $(wc -w <<<"$cells") == 4 ]] || fail "the well shows $(wc -w <<<"$cells") squares, not one block: $cells"
for cell in $cells; do
  ((${cell%,*} >= 3 && ${cell%,*} <= 6 && ${cell#*,} <= lowest)) || fail "the first block is not where it spawns: $cells"
done
# The score 0: a digit in board column 15 of the score box, nothing in column 14.
digit() { colour_share "$1" $((BL + $2 * C)) $((BT + 10 * C)) "$C" $((17 * C / 12)) 0,0,0; }
[[ $(digit "$png" 15) != 1.00 ]] || fail "no digit in the score box's last column"
[[ $(digit "$png" 14) == 1.00 ]] || fail "the score shows more than one digit"

note "Left moves the block one column"
wait_tick "$wid"
before=$CELLS
KEY_DELAY=0 press "$wid" Left
after=$(grid_cells "$(shot "$wid" after-left)")
is_move_of "$before" "$after" -1 || fail "Left: the block went from $before to $after"

note "Up turns the block"
# Every block can turn once its pivot has left row 1. A block that gets low before the turn
# is seen is replaced by a new game, so that the well holds nothing but the falling block.
turned=""
after=""
end=$((SECONDS + 20))
while ((SECONDS < end)) && [[ -z "$turned" ]]; do
  wait_tick "$wid"
  before=$CELLS
  rows=$(tr ' ' '\n' <<<"$before" | cut -d, -f2 | sort -n)
  if (($(tail -n1 <<<"$rows") >= 14)); then
    press "$wid" ctrl+n
    continue
  fi
  (($(head -n1 <<<"$rows") >= 3)) || continue
  KEY_DELAY=0 press "$wid" Up
  after=$(grid_cells "$(shot "$wid" after-up)")
  # The square block turns into a copy of itself one row up; a tick in between would hide that.
  is_move_of "$before" "$after" 0 && continue
  is_turn_of "$before" "$after" || fail "Up: the block went from $before to $after, which is no quarter turn"
  turned=yes
done
[[ -n "$turned" ]] || fail "Up did not turn the block: still $after"

note "Ctrl+N starts a new game"
KEY_DELAY=10 press "$wid" $(printf 'Down %.0s' $(seq 22))
sleep 0.8
cells=$(grid_cells "$(shot "$wid" settled)")
grep -Eq ',1[6-9]( |$)' <<<"$cells" || fail "the dropped block did not settle at the bottom: $cells"
press "$wid" ctrl+n
sleep 0.3
cells=$(grid_cells "$(shot "$wid" new-game)")
[[ $(wc -w <<<"$cells") == 4 ]] || fail "after Ctrl+N the well shows more than a new block: $cells"
for cell in $cells; do ((${cell#*,} <= 3)) || fail "after Ctrl+N the block is not at the top: $cells"; done

note "HIGH SCORES shows the table, and returns"
board_blue() { colour_share "$1" "$BL" "$BT" "$((10 * C))" "$((20 * C))" "$BLUE"; }
click "$wid" $((3 * C)) $((5 * C + C / 2))
sleep 0.4
png=$(shot "$wid" high-scores)
[[ $(board_blue "$png") == 0.00 ]] || fail "after a click on HIGH SCORES the well is still shown"
click "$wid" $((3 * C)) $((5 * C + C / 2))
sleep 0.4
png=$(shot "$wid" back-to-game)
awk -v s="$(board_blue "$png")" 'BEGIN { exit !(s >= 0.5) }' || fail "a second click on HIGH SCORES did not bring the well back"

note "blocks dropped to the end of the game; the banner slides down"
# Down held: the key repeats, each block drops to the heap in the middle of the well and
# settles on the next tick, until a new block finds no room. No row fills, so 0 points.
top=""
activate "$wid"
xdotool keydown Down
end=$((SECONDS + 30))
while ((SECONDS < end)); do
  png=$(shot "$wid" dropping)
  top=$(banner_top "$png")
  [[ -n "$top" ]] && break
  sleep 0.2
done
xdotool keyup Down
[[ -n "$top" ]] || fail "no GAME OVER banner within 30s of dropping blocks"
note "banner first seen at row $top"
[[ -z "$(find_window 'You have a high score !?')" ]] || fail "a game of 0 points asked for a name"
rows="$top"
end=$((SECONDS + 15))
while ((SECONDS < end)) && ((top < 18)); do
  sleep 0.3
  png=$(shot "$wid" banner-sliding)
  top=$(banner_top "$png")
  [[ -n "$top" ]] || fail "the banner vanished while sliding"
  [[ "$top" != "${rows##* }" ]] && rows="$rows $top"
done
note "banner rows seen: $rows"
((top == 18)) || fail "the banner stopped at row $top, not 18"
sorted=$(tr ' ' '\n' <<<"$rows" | sort -n | tr '\n' ' ' | sed 's/ $//')
[[ "$sorted" == "$rows" ]] || fail "the banner went up: $rows"
(($(wc -w <<<"$rows") >= 3)) || fail "the banner jumped rather than slid: $rows"
sleep 1.2
png=$(shot "$wid" banner)
mapfile -t share < <(banner_rows "$png")
for r in 18 19; do
  awk -v s="${share[r]}" 'BEGIN { exit !(s >= 0.2) }' || fail "row $r is not covered by the banner (${share[r]})"
done
for r in $(seq 0 17); do
  awk -v s="${share[r]}" 'BEGIN { exit !(s < 0.02) }' || fail "row $r shows banner colour (${share[r]}) after it came to rest"
done

note "the fifth button ends the program"
click "$wid" $((3 * C)) $((9 * C + C / 2))
wait_exit 10
[[ "$EXIT_CODE" == 0 ]] || fail "the fifth button ended the game with code $EXIT_CODE"
expect_value Options FullScreen 0
expect_value Options Sound 1
note "ok"
