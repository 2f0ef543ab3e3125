#!/usr/bin/env bash
# What full screen costs on a monitor that keeps its own mode: the real program on Xorg with the
# dummy video driver (tests/e2e/xorg-dummy.conf, 1920x1080 at 24 bits, openbox), sound off, its
# falling block left to the clock, CPU and wake-ups measured over PERF_PLAY_SECONDS (default 20)
# in the 536x348 window, then in full screen, where each 640x480 page is shown at 2x.
# Prints one row per figure: figure | measured | aim. Needs root (Xorg with a configuration of
# its own) and the test packages of scripts/setup.sh --test.
# Usage: scripts/perf-fullscreen.sh [path/to/brikkon]   (default build/brikkon)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
PLAY=${PERF_PLAY_SECONDS:-20}
BRIKKON_E2E_SHOTS=""
source "$ROOT/tests/e2e/lib.sh" "${1:-build/brikkon}"
source "$ROOT/tests/e2e/xorg_dummy.sh"
SCENARIO=perf-fullscreen
start_xorg_dummy

# The scheduler's run time of all the game's threads, in nanoseconds, and the main thread's
# context switches (each a wake-up).
cpu_ns() { cat /proc/"$GAME_PID"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
main_switches() { awk '/ctxt_switches/ {s += $2} END {print s}' "/proc/$GAME_PID/task/$GAME_PID/status"; }

# measure 0|1: sets CPU (% of a core) and WAKE (per second) for unattended play in that mode.
measure() {
  local wid n0 n1 w0 w1
  write_options "$1" 0
  start_game
  wid=$(wait_window Brikkon)
  if [[ "$1" == 1 ]]; then
    layout 640 480
    C=$((2 * C))
    BL=$(((SCR_W - 1280) / 2 + 2 * BL))
    BT=$(((SCR_H - 960) / 2 + 2 * BT))
  else
    layout 536 348
  fi
  wait_game_view "$wid"
  sleep 3 # the window settled, the clock ticking
  n0=$(cpu_ns)
  w0=$(main_switches)
  sleep "$PLAY"
  n1=$(cpu_ns)
  w1=$(main_switches)
  game_running || fail "the game ended during the measurement"
  kill_game TERM
  [[ "$EXIT_CODE" == 0 ]] || fail "the game ended with code $EXIT_CODE"
  CPU=$(awk -v d=$((n1 - n0)) -v s="$PLAY" 'BEGIN {printf "%.3f", 100 * d / 1e9 / s}')
  WAKE=$(awk -v d=$((w1 - w0)) -v s="$PLAY" 'BEGIN {printf "%.1f", d / s}')
}

note "windowed: ${PLAY}s of unattended play"
measure 0
cpu_window=$CPU
wake_window=$WAKE
note "full screen: ${PLAY}s of unattended play"
measure 1
cpu_full=$CPU
wake_full=$WAKE
ratio=$(awk -v f="$cpu_full" -v w="$cpu_window" 'BEGIN {printf "%.2f", (w > 0) ? f / w : 0}')

echo
echo "Brikkon $(git -C "$ROOT" describe --always --dirty 2>/dev/null || echo), $(date -u +%Y-%m-%d);" \
  "Xorg dummy driver ${SCR_W}x${SCR_H}x24 with openbox; sound off; load average $(cut -d' ' -f1-3 /proc/loadavg)"
row() { printf '| %-64s | %10s | %-18s |\n' "$1" "$2" "$3"; }
row "figure" "measured" "aim"
printf '|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..66})" "$(printf -- '-%.0s' {1..12})" "$(printf -- '-%.0s' {1..20})"
row "CPU over ${PLAY} s of play, window 536x348, % of a core" "$cpu_window" ""
row "CPU over ${PLAY} s of play, full screen ${SCR_W}x${SCR_H} (640x480 at 2x), %" "$cpu_full" "<= 1.5 x windowed"
row "full screen / windowed CPU" "$ratio" "<= 1.5"
row "wake-ups per second, main thread, window" "$wake_window" ""
row "wake-ups per second, main thread, full screen" "$wake_full" ""
row "monitor mode after the runs (xrandr)" "$(screen_mode)" "${SCR_W}x${SCR_H}"
