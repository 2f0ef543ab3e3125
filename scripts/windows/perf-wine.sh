#!/usr/bin/env bash
# Measures the Windows program under Wine as a player would run it, unpacked from the portable zip
# into a Wine prefix of its own, on Xvfb 1024x768x24 with openbox: for sound off and sound on
# (through Wine's PulseAudio driver to a private PulseAudio daemon with a null sink), each
# PERF_RUNS (default 3) starts of
#   - the time from the start to the window viewable (the prefix's services already up);
#   - the CPU of PERF_PLAY_SECONDS (default 20) of unattended play, % of one core, all threads of
#     the program's process, and of Wine's server beside it;
#   - the peak resident memory (VmHWM) of the program's process.
# The figures are Wine's as much as the game's; they have no aim.
# Usage: scripts/windows/perf-wine.sh [brikkon-<version>-windows-x86_64.zip]   (default: dist/'s newest)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
RUNS=${PERF_RUNS:-3}
PLAY=${PERF_PLAY_SECONDS:-20}
zip=${1:-$(ls -t "$root"/dist/brikkon-*-windows-x86_64.zip 2>/dev/null | head -n 1)}
[[ -f "$zip" ]] || {
  echo "no zip: build one with scripts/windows/dist.sh" >&2
  exit 1
}
zip=$(readlink -f "$zip")

launcher=$(mktemp /tmp/brikkon-wine-launch.XXXXXX)
printf '%s\n' '#!/bin/sh' 'exec wine "C:\\Brikkon\\brikkon.exe"' >"$launcher"
chmod +x "$launcher"
BRIKKON_E2E_SHOTS=""
source "$root/tests/e2e/lib.sh" "$launcher"
source "$root/tests/e2e/pulse.sh"
SCENARIO=perf-wine
export WINEPREFIX=$E2E_DIR/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap 'stop_sound_server; wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; cleanup; rm -f "$launcher"' EXIT

start_x 1024x768
layout 536 348
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the prefix"
unzip -q "$zip" -d "$E2E_DIR/unpacked"
mv "$E2E_DIR"/unpacked/brikkon-* "$WINEPREFIX/drive_c/Brikkon"
start_pulse

# ours PGREP_ARGS...: the process pgrep finds that runs in this prefix (other prefixes may be in use).
ours() {
  local p
  for p in $(pgrep "$@"); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p" && return 0
  done
  return 1
}
source "$root/scripts/process-figures.sh"
percent() { awk -v n="$1" -v s="$PLAY" 'BEGIN {printf "%.2f", n / (s * 1e7)}'; }

# measure SOUND: one start and PLAY seconds of play; prints "viewable_ms cpu_% server_cpu_% hwm_MiB".
measure() {
  wine reg add 'HKCU\Software\Velmoc\Brikkon\Options' /v Sound /d "$1" /f >/dev/null 2>&1
  wineserver -w
  local started wid viewable pid c0 s0 c1 s1
  started=$(date +%s%N)
  start_game $(pulse_env) SDL_AUDIODRIVER=wasapi
  wid=$(wait_window Brikkon 60)
  viewable=$((($(date +%s%N) - started) / 1000000))
  wait_game_view "$wid"
  # The program's own process: Wine names it after the executable.
  pid=$(ours -x brikkon.exe) || fail "no brikkon.exe process"
  server_pid=$(ours wineserver) || fail "no Wine server"
  sleep 2
  c0=$(cpu_ns "$pid")
  s0=$(cpu_ns "$server_pid")
  sleep "$PLAY"
  c1=$(cpu_ns "$pid")
  s1=$(cpu_ns "$server_pid")
  echo "$viewable $(percent $((c1 - c0))) $(percent $((s1 - s0))) $(hwm "$pid")"
  close_window "$wid"
}

for sound in 0 1; do
  rows=()
  for ((run = 1; run <= RUNS; run++)); do
    rows+=("$(measure "$sound")")
    note "sound $sound, run $run: ${rows[-1]}"
  done
  column() { printf '%s\n' "${rows[@]}" | awk -v c="$1" '{print $c}' | median; }
  label=$([[ $sound == 1 ]] && echo "sound on " || echo "sound off")
  echo "$label: window viewable $(column 1) ms after start; idle play CPU $(column 2) % of a core" \
    "(Wine's server $(column 3) %); peak memory $(column 4) MiB (medians of $RUNS)"
done
