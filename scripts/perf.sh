#!/usr/bin/env bash
# Measures the real program under Xvfb (1024x768, 24-bit, openbox) and prints a table:
#   - time from exec to the window being shown, and to the first frame on screen
#     (median of PERF_RUNS starts; watched from the X server by bench/perf_probe.c);
#   - CPU used over PERF_PLAY_SECONDS (default 20) of unattended play, the falling block
#     left to the clock (utime + stime from /proc, and the scheduler's own nanoseconds);
#   - wake-ups per second of the main thread (voluntary + involuntary context switches);
#   - peak resident memory (VmHWM).
# Each figure with sound off (stored "Sound"="0") and sound on. The sound device is SDL's
# disk driver writing to /dev/null: a device that paces itself in real time as a sound card
# does, so the mixer's own cost is counted.
# Usage: scripts/perf.sh [path/to/brikkon]   (default build/brikkon)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
RUNS=${PERF_RUNS:-5}
PLAY=${PERF_PLAY_SECONDS:-20}
BRIKKON_E2E_SHOTS=""
source "$ROOT/tests/e2e/lib.sh" "${1:-build/brikkon}"
SCENARIO=perf

PROBE="$E2E_DIR/perf_probe"
cc -O2 -o "$PROBE" "$ROOT/bench/perf_probe.c" -lX11 || fail "cannot build the probe (needs a C compiler and libx11-dev)"
start_x 1024x768
layout 536 348
PROBE_PID=""

# store_sound 0|1: the settings file with that sound option, windowed.
store_sound() {
  printf '%s\n' 'Windows Registry Editor Version 5.00' '' "[$STORE_KEY\\Options]" '"FullScreen"="0"' "\"Sound\"=\"$1\"" |
    write_store
}

# launch: the game under the probe; sets GAME_PID, MAPPED_MS and FRAME_MS.
launch() {
  local out="$E2E_DIR/probe.out" end
  : >"$out"
  # The board's centre: blue in the first frame, black before it.
  "$PROBE" Brikkon $((BL + 5 * C)) $((BT + 10 * C)) \
    env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$BRIKKON" >"$out" 2>"$E2E_DIR/game.log" &
  PROBE_PID=$!
  end=$((SECONDS + 25))
  until grep -Eq '^(frame|timeout)' "$out"; do
    ((SECONDS < end)) && kill -0 "$PROBE_PID" 2>/dev/null || fail "the probe ended early: $(cat "$out")"
    sleep 0.02
  done
  grep -q '^timeout' "$out" && fail "the window or its first frame did not come: $(cat "$out")"
  GAME_PID=$(awk '/^pid/ {print $2}' "$out")
  MAPPED_MS=$(awk '/^mapped/ {print $2}' "$out")
  FRAME_MS=$(awk '/^frame/ {print $2}' "$out")
}

# stop: SIGTERM, as a logout would; the probe reports the game's exit code.
stop() {
  kill -TERM "$GAME_PID" 2>/dev/null || true
  local rc=0
  wait "$PROBE_PID" || rc=$?
  GAME_PID=""
  PROBE_PID=""
  ((rc == 0)) || fail "the game ended with code $rc"
}

# CPU time: "TICKS NANOSECONDS MAIN_NANOSECONDS" (the process's utime + stime in clock
# ticks; the scheduler's run time of all its threads, and of the main thread alone).
cpu_sample() {
  local ticks ns main
  ticks=$(sed 's/^.*) //' "/proc/$GAME_PID/stat" | awk '{print $12 + $13}')
  ns=$(cat /proc/"$GAME_PID"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}')
  main=$(awk '{print $1}' "/proc/$GAME_PID/task/$GAME_PID/schedstat")
  echo "$ticks $ns $main"
}
# Context switches: "MAIN ALL" (the main thread's, and every thread's).
switches_sample() {
  local main all
  main=$(awk '/ctxt_switches/ {s += $2} END {print s}' "/proc/$GAME_PID/task/$GAME_PID/status")
  all=$(cat /proc/"$GAME_PID"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s}')
  echo "$main $all"
}

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

declare -A R
hz=$(getconf CLK_TCK)
for sound in 0 1; do
  note "sound $sound: $RUNS starts"
  mapped=""
  frames=""
  for run in $(seq "$RUNS"); do
    store_sound "$sound"
    launch
    mapped="$mapped $MAPPED_MS"
    frames="$frames $FRAME_MS"
    stop
  done
  R[mapped$sound]=$(median <<<"$mapped")
  R[frame$sound]=$(median <<<"$frames")
  R[mappedall$sound]=$mapped
  R[frameall$sound]=$frames

  note "sound $sound: ${PLAY}s of unattended play"
  store_sound "$sound"
  launch
  sleep 3  # the start-up sound over, the clock ticking
  read -r t0 n0 c0 < <(cpu_sample)
  read -r m0 a0 < <(switches_sample)
  sleep "$PLAY"
  read -r t1 n1 c1 < <(cpu_sample)
  read -r m1 a1 < <(switches_sample)
  R[hwm$sound]=$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$GAME_PID/status")
  R[rss$sound]=$(awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$GAME_PID/status")
  R[threads$sound]=$(ls /proc/"$GAME_PID"/task | wc -l)
  stop
  R[cpu$sound]=$(awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$PLAY" 'BEGIN {printf "%.2f", 100 * d / hz / s}')
  R[cpuns$sound]=$(awk -v d=$((n1 - n0)) -v s="$PLAY" 'BEGIN {printf "%.3f", 100 * d / 1e9 / s}')
  R[cpumain$sound]=$(awk -v d=$((c1 - c0)) -v s="$PLAY" 'BEGIN {printf "%.3f", 100 * d / 1e9 / s}')
  R[wake$sound]=$(awk -v d=$((m1 - m0)) -v s="$PLAY" 'BEGIN {printf "%.1f", d / s}')
  R[wakeall$sound]=$(awk -v d=$((a1 - a0)) -v s="$PLAY" 'BEGIN {printf "%.1f", d / s}')
done

cpu_model=$(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)
echo
echo "Brikkon $(git -C "$ROOT" describe --always --dirty 2>/dev/null || echo), $(date -u +%Y-%m-%d)"
echo "machine: $(nproc) x $cpu_model at $(awk -F": " "/^cpu MHz/ {printf \"%.0f MHz\", \$2; exit}" /proc/cpuinfo); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Xvfb 1024x768x24 with openbox; window 536x348; sound device: SDL disk driver to /dev/null"
echo
printf '| %-52s | %12s | %12s | %-10s |\n' "figure" "sound off" "sound on" "aim"
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..54})" "$(printf -- '-%.0s' {1..14})" "$(printf -- '-%.0s' {1..14})" "$(printf -- '-%.0s' {1..12})"
row() { printf '| %-52s | %12s | %12s | %-10s |\n' "$1" "$2" "$3" "$4"; }
row "window shown after exec, ms (median of $RUNS)" "${R[mapped0]}" "${R[mapped1]}" "<= 40"
row "first frame on screen after exec, ms (median of $RUNS)" "${R[frame0]}" "${R[frame1]}" "<= 60"
row "CPU over ${PLAY} s of unattended play, % of a core" "${R[cpuns0]}" "${R[cpuns1]}" "<= 0.1 off"
row "  the same from utime + stime (10 ms ticks)" "${R[cpu0]}" "${R[cpu1]}" ""
row "  main thread alone" "${R[cpumain0]}" "${R[cpumain1]}" ""
row "wake-ups per second, main thread" "${R[wake0]}" "${R[wake1]}" "<= 3 off"
row "wake-ups per second, all threads" "${R[wakeall0]}" "${R[wakeall1]}" ""
row "peak resident memory (VmHWM), MB" "${R[hwm0]}" "${R[hwm1]}" "<= 16"
row "threads" "${R[threads0]}" "${R[threads1]}" ""
echo
echo "each start, ms to window / first frame: sound off${R[mappedall0]} /${R[frameall0]}; sound on${R[mappedall1]} /${R[frameall1]}"
