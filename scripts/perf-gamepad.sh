#!/usr/bin/env bash
# Measures the real program with game controllers under Xvfb (1024x768, 24-bit, openbox),
# sound off, and prints rows (figure, measured, aim):
#   - CPU and wake-ups per second over PERF_PLAY_SECONDS (default 20) of unattended play, with
#     no controller and with one connected and left untouched: one whose device node the game
#     watches (as a controller's evdev node), and one without a node, read at the fixed pace;
#   - the time from a controller press to the game taking it, and to the next frame shown,
#     for both kinds.
# The controller is a virtual one, plugged in by bench/gamepad_preload.c through LD_PRELOAD
# (built here; it is no part of the program); its device node is a named pipe that speaks at
# each change. CPU and wake-ups are counted as scripts/perf.sh counts them: the scheduler's
# run time of all threads, and the context switches of the main thread and of all threads.
# Usage: scripts/perf-gamepad.sh [path/to/brikkon]   (default build/brikkon)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
PLAY=${PERF_PLAY_SECONDS:-20}
PRESSES=${PERF_PAD_PRESSES:-30}
BRIKKON_E2E_SHOTS=""
source "$ROOT/tests/e2e/lib.sh" "${1:-build/brikkon}"
SCENARIO=perf-gamepad

PRELOAD="$E2E_DIR/gamepad_preload.so"
# shellcheck disable=SC2046  # pkg-config's flags are separate words
cc -O2 -shared -fPIC -o "$PRELOAD" "$ROOT/bench/gamepad_preload.c" $(pkg-config --cflags --libs sdl2) -ldl -lpthread ||
  fail "cannot build the virtual controller (needs a C compiler and libsdl2-dev)"
start_x 1024x768
write_options 0 0

# Scheduler nanoseconds of all threads, and the context switches of the main thread and of all.
cpu_ns() { cat /proc/"$GAME_PID"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
switches() { awk '/ctxt_switches/ {s += $2} END {print s}' "/proc/$GAME_PID/task/$GAME_PID/status"; }
all_switches() { cat /proc/"$GAME_PID"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s}'; }

# play SECONDS [VAR=value...]: the game started with that environment and its window given the
# focus, left alone for SECONDS after the first 3; sets CPU (% of a core), WAKE and WAKE_ALL
# (per second: main thread, all threads) and FOCUSED (yes/no: whether the game still had the
# focus at the end).
play() {
  local seconds=$1 wid n0 n1 s0 s1 a0 a1
  shift
  start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$@"
  wid=$(wait_window Brikkon)
  activate "$wid"
  sleep 3
  n0=$(cpu_ns)
  s0=$(switches)
  a0=$(all_switches)
  sleep "$seconds"
  n1=$(cpu_ns)
  s1=$(switches)
  a1=$(all_switches)
  FOCUSED=no
  [[ "$(printf '0x%08x' "$(xdotool getwindowfocus 2>/dev/null || echo 0)")" == "$(printf '0x%08x' "$wid")" ]] && FOCUSED=yes
  kill_game TERM
  ((EXIT_CODE == 0)) || fail "the game ended with code $EXIT_CODE"
  CPU=$(awk -v d=$((n1 - n0)) -v s="$seconds" 'BEGIN {printf "%.3f", 100 * d / 1e9 / s}')
  WAKE=$(awk -v d=$((s1 - s0)) -v s="$seconds" 'BEGIN {printf "%.1f", d / s}')
  WAKE_ALL=$(awk -v d=$((a1 - a0)) -v s="$seconds" 'BEGIN {printf "%.1f", d / s}')
}

note "no controller: ${PLAY}s of unattended play"
play "$PLAY"
cpu_none=$CPU wake_none=$WAKE all_none=$WAKE_ALL focus_none=$FOCUSED

NODE="$E2E_DIR/pad-node"
note "one controller connected, untouched, its device node watched: ${PLAY}s"
play "$PLAY" LD_PRELOAD="$PRELOAD" BRIKKON_PAD_DEVICE="$NODE" BRIKKON_PAD_REPORT="$E2E_DIR/idle.report"
cpu_idle=$CPU wake_idle=$WAKE all_idle=$WAKE_ALL focus_idle=$FOCUSED
grep -q '^presses 0' "$E2E_DIR/idle.report" 2>/dev/null || fail "the virtual controller was not plugged in"

note "one controller connected, untouched, without a device node: ${PLAY}s"
play "$PLAY" LD_PRELOAD="$PRELOAD" BRIKKON_PAD_REPORT="$E2E_DIR/paced.report"
cpu_paced=$CPU wake_paced=$WAKE all_paced=$WAKE_ALL focus_paced=$FOCUSED
grep -q '^presses 0' "$E2E_DIR/paced.report" 2>/dev/null || fail "the virtual controller was not plugged in"

# presses NAME [VAR=value...]: PRESSES presses of the D-pad; sets MADE, HANDLED (median and
# slowest) and SHOWN (median / slowest). They start 2 s after the controller is plugged in
# and come at most 450 ms apart.
presses() {
  local name=$1 h_median h_max s_median s_max
  shift
  play $((PRESSES * 450 / 1000 + 1)) LD_PRELOAD="$PRELOAD" BRIKKON_PAD_REPORT="$E2E_DIR/$name.report" \
    BRIKKON_PAD_PRESSES="$PRESSES" "$@"
  read -r _ MADE < <(grep '^presses' "$E2E_DIR/$name.report")
  read -r _ h_median h_max < <(grep '^handled' "$E2E_DIR/$name.report")
  read -r _ s_median s_max < <(grep '^shown' "$E2E_DIR/$name.report")
  HANDLED="$h_median / $h_max" SHOWN="$s_median / $s_max"
}

note "one controller with its device node, $PRESSES presses of the D-pad"
presses press BRIKKON_PAD_DEVICE="$NODE"
focus_press=$FOCUSED made=$MADE handled=$HANDLED shown=$SHOWN
note "one controller without a device node, $PRESSES presses of the D-pad"
presses press-paced
focus_press_paced=$FOCUSED handled_paced=$HANDLED shown_paced=$SHOWN

echo
echo "Brikkon $(git -C "$ROOT" describe --always --dirty 2>/dev/null || echo), $(date -u +%Y-%m-%d), game controllers"
echo "machine: $(nproc) x $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Xvfb 1024x768x24 with openbox; window 536x348; sound off; the game had the focus: $focus_none / $focus_idle / $focus_paced / $focus_press / $focus_press_paced"
echo
printf '| %-72s | %13s | %-8s |\n' "figure" "measured" "aim"
printf '|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..74})" "$(printf -- '-%.0s' {1..15})" "$(printf -- '-%.0s' {1..10})"
row() { printf '| %-72s | %13s | %-8s |\n' "$1" "$2" "$3"; }
row "no controller: CPU over ${PLAY} s of play, % of a core" "$cpu_none" "<= 0.10"
row "no controller: wake-ups per second, main thread / all" "$wake_none / $all_none" "<= 3"
row "one controller untouched, node watched: CPU, % of a core" "$cpu_idle" "<= 0.15"
row "one controller untouched, node watched: wake-ups, main / all" "$wake_idle / $all_idle" ""
row "one controller untouched, no node: CPU, % of a core" "$cpu_paced" ""
row "one controller untouched, no node: wake-ups, main / all" "$wake_paced / $all_paced" "<= 60"
row "node watched: press to the game taking it, ms (median / slowest of $made)" "$handled" "<= 20"
row "node watched: press to the next frame shown, ms (median / slowest)" "$shown" ""
row "no node: press to the game taking it, ms (median / slowest)" "$handled_paced" "<= 20"
row "no node: press to the next frame shown, ms (median / slowest)" "$shown_paced" ""
