#!/usr/bin/env bash
# Measures the real program as players run it and prints every aim with its figure:
#   - start-up: exec to the window viewable, and to the first frame on screen, side by side
#     with ltris (the fastest peer measured), launches alternating in one X server (Xvfb
#     1024x768x24 with openbox), median of PERF_RUNS each; watched from the X server by
#     bench/perf_probe.c;
#   - CPU and wake-ups (all threads, voluntary + involuntary context switches) over
#     PERF_PLAY_SECONDS (default 20) of unattended play, sound on and off, the sound going
#     through a private PulseAudio daemon with a null sink;
#   - the time from a clock step to its cue reaching the server: the device's buffer plus
#     the server's latency for the stream (sampled from pactl while cues play);
#   - peak resident memory (VmHWM), next to ltris's;
#   - the same on a headless Wayland compositor (sway), when it runs here;
# then runs every other executable scripts/perf-*.sh and prints what it prints.
# Usage: scripts/perf.sh [path/to/brikkon]   (default build/brikkon)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
RUNS=${PERF_RUNS:-7}
PLAY=${PERF_PLAY_SECONDS:-20}
LTRIS=${PERF_LTRIS:-/usr/games/ltris}
BRIKKON_E2E_SHOTS=""
source "$ROOT/tests/e2e/lib.sh" "${1:-build/brikkon}"
source "$ROOT/tests/e2e/pulse.sh"
source "$ROOT/tests/e2e/wayland.sh"
SCENARIO=perf
trap 'stop_wayland; stop_sound_server; cleanup' EXIT

PROBE="$E2E_DIR/perf_probe"
cc -O2 -o "$PROBE" "$ROOT/bench/perf_probe.c" -lX11 || fail "cannot build the probe (needs a C compiler and libx11-dev)"
[[ -x "$LTRIS" ]] || fail "ltris is not installed (Debian package ltris); it is the start-up yardstick"
start_x 1024x768
start_pulse
layout 536 348
PROBE_PID=""
export HOME="$E2E_DIR/home"  # ltris keeps its settings there
mkdir -p "$HOME"

# launch TITLE X Y PROGRAM...: the program under the probe, through the sound server; sets
# GAME_PID, MAPPED_MS and FRAME_MS (X below 0: no frame is waited for).
launch() {
  local out="$E2E_DIR/probe.out" end title=$1 x=$2 y=$3
  shift 3
  : >"$out"
  "$PROBE" "$title" "$x" "$y" env $(pulse_env) "$@" >"$out" 2>"$E2E_DIR/game.log" &
  PROBE_PID=$!
  local want='^(frame|timeout)'
  ((x < 0)) && want='^(mapped|timeout)'
  end=$((SECONDS + 25))
  until grep -Eq "$want" "$out"; do
    ((SECONDS < end)) && kill -0 "$PROBE_PID" 2>/dev/null || fail "the probe ended early: $(cat "$out")"
    sleep 0.02
  done
  grep -q '^timeout' "$out" && fail "the window or its first frame did not come: $(cat "$out")"
  GAME_PID=$(awk '/^pid/ {print $2}' "$out")
  MAPPED_MS=$(awk '/^mapped/ {print $2}' "$out")
  FRAME_MS=$(awk '/^frame/ {print $2}' "$out")
}
launch_brikkon() { launch Brikkon $((BL + 5 * C)) $((BT + 10 * C)) "$BRIKKON"; }

# stop [any]: SIGTERM, as a logout would; the game must end with 0 (any other program: any code).
stop() {
  kill -TERM "$GAME_PID" 2>/dev/null || true
  local rc=0
  wait "$PROBE_PID" || rc=$?
  GAME_PID=""
  PROBE_PID=""
  [[ "${1:-}" == any ]] || ((rc == 0)) || fail "the game ended with code $rc"
}

source "$ROOT/scripts/process-figures.sh"
# The largest latency, in ms, that the server reports for our stream (buffer + sink).
server_latency_ms() {
  env $(pulse_env) pactl list sink-inputs 2>/dev/null |
    awk '/Buffer Latency:/ {b = $3} /Sink Latency:/ {s = $3; v = (b + s) / 1000; if (v > m) m = v} END {printf "%.1f", m}'
}

declare -A R
note "start-up: $RUNS launches each, alternating"
write_options 0 1
for run in $(seq "$RUNS"); do
  launch_brikkon
  R[bmapped]+=" $MAPPED_MS"
  R[bframe]+=" $FRAME_MS"
  stop
  launch LTris -1 -1 "$LTRIS"
  R[lmapped]+=" $MAPPED_MS"
  sleep 0.5
  R[lhwm]+=" $(hwm "$GAME_PID")"
  stop any
done
for k in bmapped bframe lmapped lhwm; do R[m$k]=$(median <<<"${R[$k]}"); done

server_pid=${SOUND_SERVER_PIDS[0]}
for sound in 0 1; do
  note "sound $sound: ${PLAY}s of unattended play"
  write_options 0 "$sound"
  launch_brikkon
  sleep 4  # the start-up sound over, the clock ticking
  n0=$(cpu_ns "$GAME_PID")
  a0=$(switches "$GAME_PID")
  s0=$(cpu_ns "$server_pid")
  thread_switches "$GAME_PID" >"$E2E_DIR/threads0"
  latency=0
  for i in $(seq "$PLAY"); do
    sleep 1
    l=$(server_latency_ms)
    latency=$(awk -v a="$latency" -v b="$l" 'BEGIN {print (b > a) ? b : a}')
  done
  n1=$(cpu_ns "$GAME_PID")
  a1=$(switches "$GAME_PID")
  s1=$(cpu_ns "$server_pid")
  thread_switches "$GAME_PID" >"$E2E_DIR/threads1"
  R[hwm$sound]=$(hwm "$GAME_PID")
  stop
  R[cpu$sound]=$(awk -v d=$((n1 - n0)) -v s="$PLAY" 'BEGIN {printf "%.3f", 100 * d / 1e9 / s}')
  R[server$sound]=$(awk -v d=$((s1 - s0)) -v s="$PLAY" 'BEGIN {printf "%.3f", 100 * d / 1e9 / s}')
  R[wake$sound]=$(awk -v d=$((a1 - a0)) -v s="$PLAY" 'BEGIN {printf "%.1f", d / s}')
  R[threads$sound]=$(join -a1 <(sort "$E2E_DIR/threads0") <(sort "$E2E_DIR/threads1") |
    awk -v s="$PLAY" '{printf "%s%s %.1f", sep, $1, ($3 - $2) / s; sep = ", "}')
  R[latency$sound]=$latency
done
# The device's own buffer: 1024 frames at 48 kHz.
R[cue]=$(awk -v l="${R[latency1]}" 'BEGIN {printf "%.1f", 1024 / 48 + l}')

WAYLAND=""
if wayland_available; then
  note "Wayland: sway, headless, software rendering"
  if start_wayland 1024x768; then
    WAYLAND=1
    for sound in 0 1; do
      wl_store_sound "$sound"
      wl_start_game SDL_AUDIODRIVER=dummy
      wl_wait_window 20 || fail "no window on Wayland"
      R[wlmapped$sound]=$WL_MAPPED_MS
      sleep 4
      n0=$(cpu_ns "$WL_GAME_PID")
      a0=$(switches "$WL_GAME_PID")
      sleep "$PLAY"
      n1=$(cpu_ns "$WL_GAME_PID")
      a1=$(switches "$WL_GAME_PID")
      R[wlhwm$sound]=$(hwm "$WL_GAME_PID")
      wl_stop_game
      R[wlcpu$sound]=$(awk -v d=$((n1 - n0)) -v s="$PLAY" 'BEGIN {printf "%.3f", 100 * d / 1e9 / s}')
      R[wlwake$sound]=$(awk -v d=$((a1 - a0)) -v s="$PLAY" 'BEGIN {printf "%.1f", d / s}')
    done
    stop_wayland
  else
    note "sway did not start here: no Wayland figures"
  fi
fi

verdict() { awk -v v="$1" -v a="$2" 'BEGIN {print (v <= a) ? "met" : "MISSED"}'; }
cpu_model=$(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)
echo
echo "Brikkon $(git -C "$ROOT" describe --always --dirty 2>/dev/null || echo), $(date -u '+%Y-%m-%d %H:%M')"
echo "machine: $(nproc) x $cpu_model; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "X11: Xvfb 1024x768x24 with openbox; window 536x348; sound: private PulseAudio daemon, null sink at 48 kHz"
echo
printf '| %-56s | %16s | %-12s | %-6s |\n' "figure" "measured" "aim" ""
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..58})" "$(printf -- '-%.0s' {1..18})" "$(printf -- '-%.0s' {1..14})" "$(printf -- '-%.0s' {1..8})"
row() { printf '| %-56s | %16s | %-12s | %-6s |\n' "$1" "$2" "$3" "$4"; }
wratio=$(ratio "${R[mbmapped]}" "${R[mlmapped]}")
fratio=$(ratio "${R[mbframe]}" "${R[mlmapped]}")
row "sound on: CPU, % of a core (${PLAY} s unattended play)" "${R[cpu1]}" "<= 0.30" "$(verdict "${R[cpu1]}" 0.30)"
row "sound on: wake-ups per second, all threads" "${R[wake1]}" "<= 60" "$(verdict "${R[wake1]}" 60)"
row "sound off: CPU, % of a core" "${R[cpu0]}" "<= 0.10" "$(verdict "${R[cpu0]}" 0.10)"
row "sound off: wake-ups per second, all threads" "${R[wake0]}" "<= 3" "$(verdict "${R[wake0]}" 3)"
row "step to cue at the server, ms (21.3 buffer + server)" "${R[cue]}" "<= 45" "$(verdict "${R[cue]}" 45)"
row "window viewable, ms: Brikkon / ltris = ratio" "${R[mbmapped]} / ${R[mlmapped]} = $wratio" "<= 0.80" "$(verdict "$wratio" 0.80)"
row "first frame, ms: Brikkon / ltris viewable = ratio" "${R[mbframe]} / ${R[mlmapped]} = $fratio" "<= 1.0" "$(verdict "$fratio" 1.0)"
row "peak resident memory, MB (sound on; off ${R[hwm0]})" "${R[hwm1]}" "<= 16" "$(verdict "${R[hwm1]}" 16)"
row "  ltris peak resident memory, MB, for comparison" "${R[mlhwm]}" "" ""
row "  the sound server's CPU, % of a core (sound on / off)" "${R[server1]} / ${R[server0]}" "" ""
if [[ -n "$WAYLAND" ]]; then
  row "Wayland: window shown, ms (sway's view; sound off / on)" "${R[wlmapped0]} / ${R[wlmapped1]}" "" ""
  row "Wayland: CPU, % of a core (sound off / on, dummy audio)" "${R[wlcpu0]} / ${R[wlcpu1]}" "" ""
  row "Wayland: wake-ups per second (sound off / on)" "${R[wlwake0]} / ${R[wlwake1]}" "" ""
  row "Wayland: peak resident memory, MB (sound off / on)" "${R[wlhwm0]} / ${R[wlhwm1]}" "" ""
fi
echo
echo "starts, ms: Brikkon window${R[bmapped]}; first frame${R[bframe]}; ltris window${R[lmapped]}"
echo "wake-ups per second by thread: sound on: ${R[threads1]}; sound off: ${R[threads0]}"

# Figures of other parts of the game, measured by their own scripts.
for extra in "$ROOT"/scripts/perf-*.sh; do
  [[ -x "$extra" ]] || continue
  echo
  echo "== $(basename "$extra")"
  code=0
  "$extra" "$BRIKKON" || code=$?
  if ((code == 77)); then echo "($(basename "$extra") cannot run here: skipped)"
  elif ((code != 0)); then echo "($(basename "$extra") failed with code $code)"; fi
done
