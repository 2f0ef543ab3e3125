#!/usr/bin/env bash
# The installed Windows game under Wine on an X server, as a player meets it:
# - the installer installs silently, for the player; the installed program opens a 536 x 348
#   window titled "Brikkon" with the blue well and a falling block, and its start-up sound reaches the
#   PulseAudio daemon (through Wine's PulseAudio driver) whole from its start;
# - Left moves the block; F4 goes full screen (the screen's size) and back;
# - the hidden letters typed and a game dropped to its end bring up the name prompt; the name typed and confirmed is in the
#   registry as REG_SZ values (Count, Name1, Score1) under HKCU\Software\Velmoc\Brikkon; the
#   prompt belongs to the game's window as the desktop sees it (transient for it);
# - closing the window ends the program with exit code 0;
# - with the desktop at 192 dpi (200 %) the window opens at 1072 x 696, and without a sound
#   server the game plays silent and still ends with exit code 0;
# - the uninstaller removes the program and keeps the scores.
# --arch x86_64 (the default) plays it on a 64-bit Windows, where the installer must install the
# x86_64 program; --arch x86 on a 32-bit Windows (a WINEARCH=win32 prefix, Wine's wine32), where it
# must install the x86 one. Each is the program of that architecture's zip when the zip is beside
# the installer.
# Usage: test_wine_game.sh [--arch x86_64|x86] [brikkon-<version>-windows-setup.exe]
#        (default: dist.sh builds it)
# Exit code 77 (skipped) when Wine or makensis is missing. The installer is a 32-bit program: both
# architectures need Wine's 32-bit part (Debian's wine32, scripts/setup.sh --windows).
set -euo pipefail

root=$(cd "$(dirname "$0")/../../.." && pwd)
source "$root/tests/e2e/windows/need-wine.sh"
arch=x86_64
if [[ "${1:-}" == --arch ]]; then
  arch=${2:-}
  shift 2 || true
fi
case "$arch" in
  x86_64) wine_arch=win64 pe_machine=8664 ;;
  x86) wine_arch=win32 pe_machine=014c ;;
  *)
    echo "usage: $0 [--arch x86_64|x86] [SETUP.exe]" >&2
    exit 2
    ;;
esac
setup=${1:-}
if [[ -z "$setup" ]]; then
  "$root/scripts/windows/dist.sh"
  setup=$(ls -t "$root"/dist/brikkon-*-windows-setup.exe | head -n 1)
fi
setup=$(readlink -f "$setup")
zip=$(dirname "$setup")/$(basename "$setup" -setup.exe)-$arch.zip

# The game as lib.sh starts it: Wine running the installed program (BRIKKON_WINE_EXE, set once it
# is installed), in the prefix made below.
launcher=$(mktemp /tmp/brikkon-wine-launch.XXXXXX)
printf '%s\n' '#!/bin/sh' 'exec wine "$BRIKKON_WINE_EXE"' >"$launcher"
chmod +x "$launcher"
source "$root/tests/e2e/lib.sh" "$launcher"
source "$root/tests/e2e/pulse.sh"
export WINEPREFIX=$E2E_DIR/prefix WINEARCH=$wine_arch WINEDEBUG=-all
[[ $wine_arch == win64 ]] && use_64bit_wine_tools
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine's processes end before the prefix is removed: one still writing there would leave it half gone.
trap 'record_stop; stop_sound_server; wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; cleanup; rm -f "$launcher"' EXIT
KEY='HKCU\Software\Velmoc\Brikkon'

# pe_machine FILE: the processor a Windows program is for, as the hex of its PE header's field.
pe_machine() {
  local at
  at=$(od -An -t u4 -j 60 -N 4 "$1" | tr -d ' ')
  od -An -t x2 -j $((at + 4)) -N 2 "$1" | tr -d ' '
}

# reg_value SUBKEY NAME: "TYPE DATA" of a value as Wine's reg.exe shows it, one space between;
# nothing when absent.
reg_value() {
  wine reg query "$KEY\\$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name { $1 = ""; sub(/^ /, ""); print }'
}

# Room for the window at 200 % (1072 x 696 and its frame).
start_x 1280x1024
layout 536 348
note "installing $(basename "$setup") into a $wine_arch Wine prefix of its own"
wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the $wine_arch prefix (is wine32 installed?)"
# A 64-bit Windows has its 32-bit programs' system folder; a 32-bit one has none.
if [[ $wine_arch == win32 ]]; then
  [[ ! -d "$WINEPREFIX/drive_c/windows/syswow64" ]] || fail "the prefix is not a 32-bit Windows"
else
  [[ -d "$WINEPREFIX/drive_c/windows/syswow64" ]] || fail "the prefix is not a 64-bit Windows"
fi
wine "$setup" /S >/dev/null 2>&1 || fail "the installer failed"
wineserver -w
# Where an installation for the player goes: %LOCALAPPDATA%\Programs\Brikkon.
programs="$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')\\Programs\\Brikkon"
export BRIKKON_WINE_EXE="$programs\\brikkon.exe"
installed=$(winepath -u "$BRIKKON_WINE_EXE" 2>/dev/null)
[[ -f "$installed" ]] || fail "brikkon.exe was not installed in $programs"
machine=$(pe_machine "$installed")
[[ "$machine" == "$pe_machine" ]] || fail "the installed brikkon.exe is for machine $machine, not $arch ($pe_machine)"
if [[ -f "$zip" ]]; then
  unzip -p "$zip" "$(basename "$zip" .zip)/brikkon.exe" | cmp -s - "$installed" ||
    fail "the installed brikkon.exe is not the one of $(basename "$zip")"
fi
note "installed the $arch program"

start_pulse
reference_raw "$root/assets/sounds/2_Startup.wav" "$E2E_DIR/startup.raw"
record_start "$E2E_DIR/start.raw"
started=$(date +%s%N)
# SDL's Windows sound; Wine hands it to the daemon of pulse_env.
start_game $(pulse_env) SDL_AUDIODRIVER=wasapi
wid=$(wait_window Brikkon 60)
note "window viewable $((($(date +%s%N) - started) / 1000000)) ms after start"
wait_size "$wid" 536 348
wait_game_view "$wid"
cells=$(grid_cells "$(shot "$wid" first-frame)")
note "first frame: block at $cells"
[[ $(wc -w <<<"$cells") == 4 ]] || fail "the well shows $(wc -w <<<"$cells") squares, not one block: $cells"

note "the start-up sound"
sleep 4
record_stop
mapfile -t at < <(onsets "$E2E_DIR/start.raw")
((${#at[@]} > 0)) || fail "nothing was heard"
read -r corr ratio < <(cue_match "$E2E_DIR/start.raw" "${at[0]}" "$E2E_DIR/startup.raw")
note "the start-up sound at ${at[0]} ms: correlation $corr with its first 30 ms, loudness ratio $ratio"
awk -v c="$corr" -v r="$ratio" 'BEGIN { exit !(c >= 0.9 && r >= 0.6 && r <= 1.6) }' ||
  fail "the start-up sound was not heard from its start (correlation $corr, loudness ratio $ratio)"

note "Left moves the block one column"
moved=""
for attempt in 1 2 3; do
  wait_tick "$wid"
  before=$CELLS
  KEY_DELAY=0 press "$wid" Left
  after=$(grid_cells "$(shot "$wid" after-left)")
  if is_move_of "$before" "$after" -1; then
    moved=yes
    break
  fi
  note "attempt $attempt: the block went from $before to $after"
done
[[ -n "$moved" ]] || fail "Left did not move the block one column"

note "F4: full screen and back"
press "$wid" F4
wait_size "$wid" "$SCR_W" "$SCR_H"
press "$wid" F4
wait_size "$wid" 536 348

note "a game dropped to its end, a name typed in the prompt"
# The six letters M O X T U L typed during play add 10 points: a score for the empty table.
# Then Down pressed over and over (Wine does not repeat a held key for the program as X does).
press "$wid" m o x t u l
prompt=""
end=$((SECONDS + 60))
while ((SECONDS < end)) && [[ -z "$prompt" ]]; do
  xdotool key --delay 15 Down Down Down Down Down Down Down Down Down Down
  prompt=$(find_window "$PROMPT")
  game_running || fail "the game ended while blocks were dropped"
done
[[ -n "$prompt" ]] || { screen_shot no-prompt >/dev/null; fail "no window titled '$PROMPT' within 60s"; }
# Owned by the game's window, the prompt is transient for it: the window manager keeps it above
# the game and gives it no taskbar entry of its own.
owner=$(xprop -id "$prompt" WM_TRANSIENT_FOR | awk '{ print $NF }')
if [[ "$owner" != 0x* ]] || (("$owner" != "$wid")); then
  fail "the prompt is not transient for the game's window ($owner, not $wid)"
fi
activate "$prompt"
xdotool type --delay 40 "Wine player"
xdotool key Return
wait_gone "$prompt" 10

note "closing the window"
close_window "$wid"
((EXIT_CODE == 0)) || fail "the game ended with code $EXIT_CODE"

count=$(reg_value HighScore Count)
name=$(reg_value HighScore Name1)
score=$(reg_value HighScore Score1)
note "HighScore: Count '$count', Name1 '$name', Score1 '$score'"
[[ "$count" == "REG_SZ 1" ]] || fail "Count is '$count', not the string 1"
[[ "$name" == "REG_SZ Wine player" ]] || fail "Name1 is '$name', not the string typed"
[[ "$score" =~ ^REG_SZ\ [1-9][0-9]*$ ]] || fail "Score1 is '$score', not a score as a string"

note "a monitor at 200 % and no sound server: the window opens twice as large, the game silent"
# What winecfg's screen resolution setting writes; the prefix's services read it when they start.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
wineserver -k 2>/dev/null || true
wineserver -w
# Windows' audio finds no device when Wine's PulseAudio driver finds no server.
start_game SDL_AUDIODRIVER=wasapi PULSE_SERVER=unix:$E2E_DIR/no-such-server
wid=$(wait_window Brikkon 60)
wait_size "$wid" 1072 696
close_window "$wid"
((EXIT_CODE == 0)) || fail "the game at 192 dpi ended with code $EXIT_CODE"

note "uninstalling"
wine "$programs\\uninstall.exe" /S >/dev/null 2>&1 || true
wineserver -w
# The uninstaller runs on from a copy of itself, which may not be up yet when the first one ends.
end=$((SECONDS + 20))
while [[ -e "$installed" ]] && ((SECONDS < end)); do sleep 0.5; done
[[ ! -e "$installed" ]] || fail "the uninstaller left the program"
[[ -n "$(reg_value HighScore Name1)" ]] || fail "the uninstaller did not keep the scores"
note "ok"
