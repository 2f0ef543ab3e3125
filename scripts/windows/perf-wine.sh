#!/usr/bin/env bash
# Sets the Windows game beside its floor under Wine, for each Windows build given (x64 in a 64-bit
# prefix, x86 in a 32-bit one, WINEARCH=win32): bench/floor_bare.c, the least an SDL2 program does
# to draw as the game draws, cross-built here with the build's own toolchain file and static SDL2
# (bench/floor-windows). In one X server (Xvfb 1024x768x24 with openbox) and one private
# PulseAudio daemon (null sink at 48 kHz, reached through Wine's PulseAudio driver), per build a
# prefix of its own with "Sound"="0" stored for the game, and PERF_WINE_ROUNDS rounds (default 3)
# of the game and the bare program (each first in every other round), each left alone for
# PERF_PLAY_SECONDS (default 20) after its first 4 s. Prints the medians, the floor beside each
# figure and the ratios: CPU (% of a core, all threads of the program's Windows process, and
# Wine's server beside it), context switches of the process's threads per 500 ms clock step
# (each call to Wine's server is one: the thread waits for the server's reply), peak resident
# memory (VmHWM) and the time to the window viewable. The aim: the game's CPU within 1.5 times
# the bare program's.
# Exits non-zero only when something could not be measured; a missed aim is printed as such.
#
#   scripts/windows/perf-wine.sh [BUILD_DIR...]   (default: build-windows build-windows-x86)
#
# A BUILD_DIR is one of scripts/windows/test-windows.sh (brikkon.exe and its CMake cache, which
# names the toolchain file and the libraries' prefix). Needs the packages of `scripts/setup.sh
# --test` (Wine with its 32-bit part, MinGW-w64, and the end-to-end tests' X server and tools).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
ROUNDS=${PERF_WINE_ROUNDS:-3}
PLAY=${PERF_PLAY_SECONDS:-20}
AIM=1.5
builds=("$@")
((${#builds[@]} > 0)) || builds=("$root/build-windows" "$root/build-windows-x86")

# cache_value BUILD_DIR NAME: a variable of the build's CMake cache.
cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }
for build in "${builds[@]}"; do
  [[ -f "$build/brikkon.exe" && -f "$build/CMakeCache.txt" ]] || {
    echo "FAIL: $build holds no Windows build (scripts/windows/test-windows.sh [--arch x86] $build)" >&2
    exit 1
  }
done

# The programs as lib.sh starts them: Wine running BRIKKON_WINE_EXE.
launcher=$(mktemp /tmp/brikkon-wine-launch.XXXXXX)
printf '%s\n' '#!/bin/sh' 'exec wine "$BRIKKON_WINE_EXE"' >"$launcher"
chmod +x "$launcher"
BRIKKON_E2E_SHOTS=""
source "$root/tests/e2e/windows/need-wine.sh"
source "$root/tests/e2e/lib.sh" "$launcher"
source "$root/tests/e2e/pulse.sh"
source "$root/scripts/process-figures.sh"
SCENARIO=perf-wine
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine's processes end before the prefixes are removed.
stop_wine() {
  [[ -n "${WINEPREFIX:-}" ]] || return 0
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
trap 'stop_sound_server; stop_wine; cleanup; rm -f "$launcher"' EXIT

# ours PGREP_ARGS...: the process pgrep finds that runs in this prefix (other prefixes may be in use).
ours() {
  local p
  for p in $(pgrep "$@"); do
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p" && return 0
  done
  return 1
}

declare -A R
# measure KEY EXE TITLE: the program started through Wine, its window waited for, left alone
# for 4 s and then PLAY seconds, closed as a player closes it; the figures are added to R[KEY-...].
measure() {
  local key=$1 exe=$2 title=$3 started wid viewable pid server c0 c1 s0 s1 w0 w1 end
  export BRIKKON_WINE_EXE=$exe
  started=$(date +%s%N)
  start_game $(pulse_env) SDL_AUDIODRIVER=wasapi
  wid=$(wait_window "$title" 60)
  viewable=$((($(date +%s%N) - started) / 1000000))
  # The program's own process: Wine names it after the executable.
  pid=$(ours -x "$(basename "$exe")") || fail "no $(basename "$exe") process"
  server=$(ours wineserver) || fail "no Wine server"
  sleep 4
  c0=$(cpu_ns "$pid") s0=$(cpu_ns "$server") w0=$(switches "$pid")
  sleep "$PLAY"
  c1=$(cpu_ns "$pid") s1=$(cpu_ns "$server") w1=$(switches "$pid")
  R[$key-hwm]+=" $(hwm "$pid")"
  close_window "$wid"
  ((EXIT_CODE == 0)) || fail "$title ended with code $EXIT_CODE"
  # The next start finds no process of this one left.
  end=$((SECONDS + 10))
  while kill -0 "$pid" 2>/dev/null; do
    ((SECONDS < end)) || fail "$(basename "$exe") still runs 10 s after its window closed"
    sleep 0.05
  done
  R[$key-cpu]+=" $(cpu_percent $((c1 - c0)) "$PLAY")"
  R[$key-server]+=" $(cpu_percent $((s1 - s0)) "$PLAY")"
  R[$key-wake]+=" $(awk -v d=$((w1 - w0)) -v s="$PLAY" 'BEGIN {printf "%.2f", d / s / 2}')"
  R[$key-view]+=" $viewable"
}

row() { printf '| %-52s | %9s | %9s | %6s | %-6s | %-6s |\n' "$@"; }
missed=()
start_x 1024x768
layout 536 348
start_pulse
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
read -r busy0 total0 < <(machine_jiffies)
for build in "${builds[@]}"; do
  build=$(cd "$build" && pwd)
  toolchain=$(cache_value "$build" CMAKE_TOOLCHAIN_FILE)
  case "$(basename "$toolchain")" in
    mingw-w64-x86_64.cmake) arch=x64 WINEARCH=win64 ;;
    mingw-w64-i686.cmake) arch=x86 WINEARCH=win32 ;;
    *) fail "$build: not built with a MinGW-w64 toolchain file of this project ($toolchain)" ;;
  esac
  export WINEARCH WINEPREFIX=$E2E_DIR/prefix-$arch
  note "$arch: the bare program built with $(basename "$toolchain") and the static SDL2 of $build"
  bare=$E2E_DIR/bare-$arch
  if ! { cmake -S "$root/bench/floor-windows" -B "$bare" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$(basename "$toolchain")" \
    -DBRIKKON_MINGW_DEPS="$(cache_value "$build" BRIKKON_MINGW_DEPS)" && cmake --build "$bare"; } >"$E2E_DIR/bare-$arch.log" 2>&1; then
    fail "cannot build the bare program for $arch: $(tail -n 20 "$E2E_DIR/bare-$arch.log")"
  fi

  note "$arch: a $WINEARCH prefix of its own, the sound switched off in the game's options"
  (
    if [[ $WINEARCH == win64 ]]; then use_64bit_wine_tools; fi
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the $WINEARCH prefix (is wine32 installed?)"
    wine reg add 'HKCU\Software\Velmoc\Brikkon\Options' /v Sound /d 0 /f >/dev/null 2>&1 ||
      fail "cannot store the sound option in the $arch prefix"
    wineserver -w
  )
  # One server for all the runs, so that each start is a program's start and no more.
  wineserver -p
  for ((round = 1; round <= ROUNDS; round++)); do
    # Each first in every other round: neither always meets the machine as the other left it.
    if ((round % 2)); then
      note "$arch, round $round of $ROUNDS: the game, the bare program"
      measure "$arch-game" "$build/brikkon.exe" Brikkon
      measure "$arch-bare" "$bare/floor_bare.exe" floor_bare
    else
      note "$arch, round $round of $ROUNDS: the bare program, the game"
      measure "$arch-bare" "$bare/floor_bare.exe" floor_bare
      measure "$arch-game" "$build/brikkon.exe" Brikkon
    fi
  done
  stop_wine
  for k in "${!R[@]}"; do [[ $k == "$arch"-* ]] && R[m$k]=$(median <<<"${R[$k]}"); done
done
read -r busy1 total1 < <(machine_jiffies)

echo
echo "Brikkon $(git -C "$root" describe --always --dirty 2>/dev/null || echo) under $(wine --version) beside a bare SDL2 program, $(date -u '+%Y-%m-%d %H:%M')"
echo "machine: $(nproc) x $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo); load average $load_before before," \
  "$(cut -d' ' -f1-3 /proc/loadavg) after;"
echo "  all cores busy $(busy_percent $((busy1 - busy0)) $((total1 - total0))) % of the time over the runs (measured programs included)"
echo "Xvfb 1024x768x24 with openbox; window 536x348; the game's sound off (private PulseAudio daemon up)"
echo "medians of $ROUNDS rounds, each program left alone ${PLAY} s; a clock step is 500 ms (score 0)"
for build in "${builds[@]}"; do
  case "$(basename "$(cache_value "$build" CMAKE_TOOLCHAIN_FILE)")" in
    mingw-w64-i686.cmake) arch=x86 ;;
    *) arch=x64 ;;
  esac
  echo
  row "figure ($arch)" "Brikkon" "floor" "ratio" "aim" ""
  row "-" "-" "-" "-" "-" "-" | tr ' ' '-'
  cpu_ratio=$(floor_ratio "${R[m$arch-game-cpu]}" "${R[m$arch-bare-cpu]}")
  verdict=$(awk -v r="$cpu_ratio" -v a="$AIM" 'BEGIN {print (r != "-" && r <= a) ? "met" : "MISSED"}')
  [[ $verdict == met ]] || missed+=("$arch: the game's CPU is $cpu_ratio times the bare program's (aim <= $AIM)")
  row "idle play: CPU, % of a core, the program's process" "${R[m$arch-game-cpu]}" "${R[m$arch-bare-cpu]}" \
    "$cpu_ratio" "<= $AIM" "$verdict"
  for figure in "server:idle play: CPU of Wine's server beside it, %" "wake:context switches per clock step, all threads" \
    "hwm:peak resident memory (VmHWM), MiB" "view:window viewable after the start, ms"; do
    k=${figure%%:*}
    row "${figure#*:}" "${R[m$arch-game-$k]}" "${R[m$arch-bare-$k]}" \
      "$(floor_ratio "${R[m$arch-game-$k]}" "${R[m$arch-bare-$k]}")" "" ""
  done
  echo "each run, CPU %: game${R[$arch-game-cpu]}; bare${R[$arch-bare-cpu]}"
  echo "  Wine's server %: game${R[$arch-game-server]}; bare${R[$arch-bare-server]}"
  echo "  switches per step: game${R[$arch-game-wake]}; bare${R[$arch-bare-wake]}"
done
echo
if ((${#missed[@]} > 0)); then
  printf 'aim missed: %s\n' "${missed[@]}"
else
  echo "aim met: the game's CPU within $AIM times the bare program's"
fi
