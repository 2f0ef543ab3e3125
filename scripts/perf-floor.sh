#!/usr/bin/env bash
# Measures the game beside its floor: bench/floor_bare.c, the least an SDL2 program does to draw
# as the game draws (SDL for video and timers, a resizable 536x348 window presented through its
# window surface, a fill and a present every 500 ms, asleep in SDL_WaitEventTimeout between),
# built here. In one X server (Xvfb 1024x768x24 with openbox) and one private PulseAudio daemon
# (null sink at 48 kHz), PERF_FLOOR_ROUNDS rounds (default 3) of: the game with the sound off,
# the bare program, the game with the sound on, the bare program with a sound device (--sound: it
# plays 3 s of silence and then pauses its device; the floor of the sound-on memory); each left alone for PERF_PLAY_SECONDS (default
# 20) after its first 4 s. Prints the medians, the floor beside each figure, the ratios and the
# aims: peak resident memory (VmHWM), CPU (% of a core, all threads) and wake-ups (context
# switches of all threads, per second and per 500 ms clock step: the voluntary ones, where a
# thread went to sleep and was woken, and all, with those where another process took the core),
# and how busy the machine was meanwhile.
# Usage: scripts/perf-floor.sh [path/to/brikkon]   (default build/brikkon)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
ROUNDS=${PERF_FLOOR_ROUNDS:-3}
PLAY=${PERF_PLAY_SECONDS:-20}
BRIKKON_E2E_SHOTS=""
source "$ROOT/tests/e2e/lib.sh" "${1:-build/brikkon}"
source "$ROOT/tests/e2e/pulse.sh"
source "$ROOT/scripts/process-figures.sh"
SCENARIO=perf-floor
trap 'stop_sound_server; cleanup' EXIT

BARE="$E2E_DIR/floor_bare"
# shellcheck disable=SC2046  # pkg-config's flags are separate words
cc -O2 -o "$BARE" "$ROOT/bench/floor_bare.c" $(pkg-config --cflags --libs sdl2) ||
  fail "cannot build the bare program (needs a C compiler and libsdl2-dev)"
start_x 1024x768
start_pulse

declare -A R
# measure KEY [program and environment...]: started through the sound server, its window
# waited for, left alone for 4 s and then PLAY seconds; the figures are added to R[KEY-...].
measure() {
  local key=$1 title=$2 n0 n1 a0 a1 m0 m1 v0 v1
  shift 2
  env $(pulse_env) "$@" >"$E2E_DIR/game.log" 2>&1 &
  GAME_PID=$!
  wait_window "$title" >/dev/null
  sleep 4
  n0=$(cpu_ns "$GAME_PID")
  a0=$(switches "$GAME_PID")
  v0=$(sleeps "$GAME_PID")
  m0=$(awk '/ctxt_switches/ {s += $2} END {print s}' "/proc/$GAME_PID/task/$GAME_PID/status")
  sleep "${MEASURE_SECONDS:-$PLAY}"
  n1=$(cpu_ns "$GAME_PID")
  a1=$(switches "$GAME_PID")
  v1=$(sleeps "$GAME_PID")
  m1=$(awk '/ctxt_switches/ {s += $2} END {print s}' "/proc/$GAME_PID/task/$GAME_PID/status")
  R[$key-hwm]+=" $(hwm "$GAME_PID")"
  kill_game TERM
  ((EXIT_CODE == 0)) || fail "$title ended with code $EXIT_CODE"
  R[$key-cpu]+=" $(cpu_percent $((n1 - n0)) "${MEASURE_SECONDS:-$PLAY}")"
  R[$key-wake]+=" $(awk -v d=$((a1 - a0)) -v s="${MEASURE_SECONDS:-$PLAY}" 'BEGIN {printf "%.1f", d / s}')"
  R[$key-sleep]+=" $(awk -v d=$((v1 - v0)) -v s="${MEASURE_SECONDS:-$PLAY}" 'BEGIN {printf "%.2f", d / s}')"
  R[$key-main]+=" $(awk -v d=$((m1 - m0)) -v s="${MEASURE_SECONDS:-$PLAY}" 'BEGIN {printf "%.1f", d / s}')"
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
read -r busy0 total0 < <(machine_jiffies)
for round in $(seq "$ROUNDS"); do
  note "round $round of $ROUNDS: the game with the sound off, the bare program, the game with the sound on, the bare program with sound"
  write_options 0 0
  measure off Brikkon "$BRIKKON"
  measure bare floor_bare "$BARE"
  write_options 0 1
  measure on Brikkon "$BRIKKON"
  # Its memory is what it is wanted for, and its peak comes with the device: a short stay.
  MEASURE_SECONDS=5 measure baresound floor_bare "$BARE" --sound
done
read -r busy1 total1 < <(machine_jiffies)
for k in "${!R[@]}"; do R[m$k]=$(median <<<"${R[$k]}"); done

verdict() { awk -v v="$1" -v a="$2" 'BEGIN {print (v <= a) ? "met" : "MISSED"}'; }
per_step() { awk -v w="$1" 'BEGIN {printf "%.2f", w / 2}'; }
cpu_model=$(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)
echo
echo "Brikkon $(git -C "$ROOT" describe --always --dirty 2>/dev/null || echo) beside a bare SDL2 program, $(date -u '+%Y-%m-%d %H:%M')"
echo "machine: $(nproc) x $cpu_model; load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after;"
echo "  all cores busy $(busy_percent $((busy1 - busy0)) $((total1 - total0))) % of the time over the runs (measured programs included)"
echo "X11: Xvfb 1024x768x24 with openbox; window 536x348; sound: private PulseAudio daemon, null sink at 48 kHz"
echo "medians of $ROUNDS rounds, each program left alone ${PLAY} s; a clock step is 500 ms (score 0)"
echo
row() { printf '| %-48s | %10s | %10s | %6s | %-8s | %-6s |\n' "$@"; }
row "figure" "Brikkon" "floor" "ratio" "aim" ""
row "-" "-" "-" "-" "-" "-" | tr ' ' '-'
row "sound off: peak resident memory (VmHWM), MiB" "${R[moff-hwm]}" "${R[mbare-hwm]}" \
  "$(floor_ratio "${R[moff-hwm]}" "${R[mbare-hwm]}")" "<= 12" "$(verdict "${R[moff-hwm]}" 12)"
row "sound on: peak resident memory (VmHWM), MiB" "${R[mon-hwm]}" "${R[mbaresound-hwm]}" \
  "$(floor_ratio "${R[mon-hwm]}" "${R[mbaresound-hwm]}")" "<= 12" "$(verdict "${R[mon-hwm]}" 12)"
row "sound off: CPU, % of a core" "${R[moff-cpu]}" "${R[mbare-cpu]}" "$(floor_ratio "${R[moff-cpu]}" "${R[mbare-cpu]}")" \
  "<= 0.10" "$(verdict "${R[moff-cpu]}" 0.10)"
row "sound off: sleeps per clock step, all threads" "$(per_step "${R[moff-sleep]}")" "$(per_step "${R[mbare-sleep]}")" \
  "$(floor_ratio "${R[moff-sleep]}" "${R[mbare-sleep]}")" "<= 2" "$(verdict "$(per_step "${R[moff-sleep]}")" 2)"
row "sound off: wake-ups per clock step, all switches" "$(per_step "${R[moff-wake]}")" "$(per_step "${R[mbare-wake]}")" \
  "$(floor_ratio "${R[moff-wake]}" "${R[mbare-wake]}")" "" ""
row "sound off: wake-ups per second, main thread" "${R[moff-main]}" "${R[mbare-main]}" \
  "$(floor_ratio "${R[moff-main]}" "${R[mbare-main]}")" "" ""
row "sound on: CPU, % of a core" "${R[mon-cpu]}" "${R[mbare-cpu]}" "$(floor_ratio "${R[mon-cpu]}" "${R[mbare-cpu]}")" \
  "<= 0.20" "$(verdict "${R[mon-cpu]}" 0.20)"
row "sound on: wake-ups per second, all threads" "${R[mon-wake]}" "${R[mbare-wake]}" \
  "$(floor_ratio "${R[mon-wake]}" "${R[mbare-wake]}")" "" ""
echo
echo "each run: peak MiB: off${R[off-hwm]}; on${R[on-hwm]}; bare${R[bare-hwm]}; bare with sound${R[baresound-hwm]}"
echo "  CPU %: off${R[off-cpu]}; on${R[on-cpu]}; bare${R[bare-cpu]}; bare with sound${R[baresound-cpu]}"
echo "  wake-ups/s, all threads: off${R[off-wake]}; on${R[on-wake]}; bare${R[bare-wake]}; bare with sound${R[baresound-wake]}"
echo "  of them sleeps: off${R[off-sleep]}; on${R[on-sleep]}; bare${R[bare-sleep]}; bare with sound${R[baresound-sleep]}"
echo "(the floor is the bare program, but for the sound-on memory: the bare program with sound, whose paused"
echo " device still wakes SDL's audio thread for every buffer: its CPU is no floor; the aims are set against"
echo " the bare program without sound)"
