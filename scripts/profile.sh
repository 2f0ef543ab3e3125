#!/usr/bin/env bash
# Where the time and the wake-ups of unattended play go, as evidence behind the figures of
# scripts/perf.sh: the same set-up (Xvfb with openbox, the sound through a private PulseAudio
# daemon), each tool attached to a game left to play, for PROFILE_SECONDS (default 20), sound off then on:
#   - strace -c -f: the system calls of every thread, with their counts and time;
#   - strace -f of the calls that sleep: which thread waits where, and how often;
#   - perf record -g (software CPU clock, every thread): where the CPU time goes.
# Each tool runs in a game of its own, so one tool's overhead never shows in another's figures.
# Usage: scripts/profile.sh [path/to/brikkon]   (default build/brikkon; needs strace and
# linux-perf: scripts/setup.sh --perf). Results are printed and kept in PROFILE_DIR (default
# /tmp/brikkon-profile).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SECS=${PROFILE_SECONDS:-20}
OUT=${PROFILE_DIR:-/tmp/brikkon-profile}
BRIKKON_E2E_SHOTS=""
source "$ROOT/tests/e2e/lib.sh" "${1:-build/brikkon}"
source "$ROOT/tests/e2e/pulse.sh"
SCENARIO=profile
trap 'stop_sound_server; cleanup' EXIT
for tool in strace perf; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh --perf)"
done
mkdir -p "$OUT"
start_x 1024x768
start_pulse

# under SOUND NAME TOOL...: the game played for 4 s to settle, then the tool attached to it for
# SECS seconds ("@PID" in its arguments stands for the game's process id), then SIGTERM.
under() {
  local sound=$1 name=$2 arg
  shift 2
  write_options 0 "$sound"
  env $(pulse_env) "$BRIKKON" >"$OUT/$name.log" 2>&1 &
  local pid=$!
  sleep 4
  local cmd=()
  for arg in "$@"; do cmd+=("${arg//@PID/$pid}"); done
  timeout -s INT "$SECS" "${cmd[@]}" >>"$OUT/$name.log" 2>&1 || true
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

for sound in 0 1; do
  note "sound $sound: strace -c"
  under "$sound" "strace-c-sound$sound" strace -f -c -p @PID -o "$OUT/strace-c-sound$sound.txt"
  note "sound $sound: strace of the sleeping calls"
  under "$sound" "strace-wait-sound$sound" strace -f -tt -p @PID \
    -e trace=poll,ppoll,futex,clock_nanosleep,nanosleep -o "$OUT/strace-wait-sound$sound.txt"
  note "sound $sound: perf record"
  # A sample every 50 us of CPU time: the game uses only milliseconds a second.
  under "$sound" "perf-sound$sound" perf record -q -m 512 -e cpu-clock -c 50000 -g -p @PID -o "$OUT/perf-sound$sound.data"
  perf report -i "$OUT/perf-sound$sound.data" --no-children --sort dso,sym --stdio 2>/dev/null |
    grep -v '^$' >"$OUT/perf-sound$sound.txt" || true
  perf report -i "$OUT/perf-sound$sound.data" --no-children --sort comm,dso --stdio -g none 2>/dev/null |
    grep -v '^#' | grep -v '^$' >"$OUT/perf-threads-sound$sound.txt" || true
done

secs=$SECS
for sound in 0 1; do
  echo
  echo "==== sound $sound: system calls over ${secs} s (strace -c -f, all threads)"
  head -n 16 "$OUT/strace-c-sound$sound.txt"
  echo
  echo "==== sound $sound: sleeping calls per thread (strace -f), per second"
  awk -v s="$secs" '{n[$1 " " $3]++} END {for (k in n) printf "%8.1f  %s\n", n[k] / s, k}' \
    <(sed -E 's/^([0-9]+) +[0-9:.]+ ([a-z_]+)\(.*/\1 x \2/' "$OUT/strace-wait-sound$sound.txt" | grep -E '^[0-9]+ x ') |
    sort -rn | head -n 12
  echo
  echo "==== sound $sound: CPU samples by thread (perf)"
  head -n 8 "$OUT/perf-threads-sound$sound.txt"
  echo
  echo "==== sound $sound: CPU samples by library and function (perf, top 25)"
  grep -E '^ +[0-9.]+%' "$OUT/perf-sound$sound.txt" | head -n 25
done
