#!/usr/bin/env bash
# A sound server that takes the game's connection or stream and never starts it:
# - a socket that accepts the connection and never answers;
# - PipeWire without a session bus, whose session manager never links the stream (skipped
#   where PipeWire does not run).
# Either way the game shows its window, answers keys (F4 there and back), says once on
# standard error that it plays on without sound, and ends with code 0 on SIGTERM.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/pulse.sh"
SILENT_PID=""
stop_silent() {
  [[ -n "$SILENT_PID" ]] && kill "$SILENT_PID" 2>/dev/null || true
  [[ -n "$SILENT_PID" ]] && wait "$SILENT_PID" 2>/dev/null || true
  SILENT_PID=""
}
trap 'stop_silent; stop_sound_server; cleanup' EXIT
start_x

# plays_on: the game started against the server of pulse_env goes on without sound.
plays_on() {
  start_game $(pulse_env)
  local wid
  wid=$(wait_window Brikkon)
  geometry "$wid"
  local w=$WIN_W h=$WIN_H end=$((SECONDS + 20))
  while ((SECONDS < end)) && ! grep -q 'without sound' "$E2E_DIR/game.log"; do
    game_running || fail "the game ended"
    sleep 0.2
  done
  grep -q 'without sound' "$E2E_DIR/game.log" || fail "no word of the sound on standard error within 20s"
  press "$wid" F4
  wait_size "$wid" "$SCR_W" "$SCR_H" 0 0
  press "$wid" F4
  wait_size "$wid" "$w" "$h"
  kill_game TERM
  [[ "$EXIT_CODE" == 0 ]] || fail "SIGTERM ended the game with code $EXIT_CODE"
  local lines
  lines=$(wc -l <"$E2E_DIR/game.log")
  [[ "$lines" == 1 ]] || fail "standard error holds $lines lines, not one"
  note "$(cat "$E2E_DIR/game.log")"
}

note "a socket that never answers"
PULSE_RUNTIME="$E2E_DIR/silent-run"
mkdir -p "$PULSE_RUNTIME/pulse" && chmod 700 "$PULSE_RUNTIME"
# Perl is part of every Debian system (perl-base), socket modules included.
perl -MIO::Socket::UNIX -e '
  my $server = IO::Socket::UNIX->new(Local => $ARGV[0], Listen => 8) or die "listen: $!";
  my @held;
  while (my $client = $server->accept) { push @held, $client }
' "$PULSE_RUNTIME/pulse/native" &
SILENT_PID=$!
for i in $(seq 100); do [[ -S "$PULSE_RUNTIME/pulse/native" ]] && break; sleep 0.05; done
plays_on
stop_silent

note "PipeWire without a session bus"
if start_pipewire nobus; then
  plays_on
else
  note "PipeWire does not run on this machine: not tested"
fi
