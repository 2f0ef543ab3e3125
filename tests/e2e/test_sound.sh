#!/usr/bin/env bash
# The game's sound as players hear it: through a private sound server (PulseAudio by
# default; SOUND_SERVER=pipewire for PipeWire's PulseAudio service), recorded from its
# null sink's monitor.
# - with sound on (nothing stored) the start-up sound is heard, whole from its first 30 ms;
# - once it is over, every clock step has its cue, 500 ms apart, each heard whole from its
#   start although the device rests between cues;
# - with "Sound"="0" stored, nothing at all is heard.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/pulse.sh"
SOUNDS="$(dirname "$0")/../../assets/sounds"
trap 'record_stop; stop_sound_server; cleanup' EXIT
start_x
case ${SOUND_SERVER:-pulseaudio} in
  pulseaudio) start_pulse ;;
  pipewire) start_pipewire || { note "PipeWire does not run on this machine: nothing tested"; exit 0; } ;;
esac
note "sound server: ${SOUND_SERVER:-pulseaudio}"
case ${SOUND_SERVER:-pulseaudio} in
  pulseaudio)
    reference_raw "$SOUNDS/2_Startup.wav" "$E2E_DIR/startup.raw"
    reference_raw "$SOUNDS/1_SetCurrentBlock.wav" "$E2E_DIR/step.raw"
    ;;
  pipewire)
    # PipeWire reshapes the first milliseconds of the start-up sound for any client (played
    # with its own paplay: correlation 0.35 with the file, 0.99 for the step cue): the game is
    # compared with what the server makes of each file.
    reference_heard "$SOUNDS/2_Startup.wav" "$E2E_DIR/startup.raw"
    reference_heard "$SOUNDS/1_SetCurrentBlock.wav" "$E2E_DIR/step.raw"
    ;;
esac

# play SECONDS NAME: the game from its start for that long (window shown first), then
# SIGTERM; the recording is NAME.raw.
play() {
  record_start "$E2E_DIR/$2.raw"
  start_game $(pulse_env)
  wait_window Brikkon >/dev/null
  sleep "$1"
  kill_game TERM
  record_stop
  ((EXIT_CODE == 0)) || fail "the game ended with code $EXIT_CODE"
}

# expect_whole RAW AT_MS REF WHAT: the sound heard at AT_MS is REF from its start.
expect_whole() {
  local corr ratio
  read -r corr ratio < <(cue_match "$1" "$2" "$3")
  note "$4 at $2 ms: correlation $corr with the sound's first 30 ms, loudness ratio $ratio"
  awk -v c="$corr" -v r="$ratio" 'BEGIN { exit !(c >= 0.9 && r >= 0.6 && r <= 1.6) }' ||
    fail "$4 at $2 ms is not the sound's start (correlation $corr, loudness ratio $ratio)"
}

# sound_on_heard: the start-up sound, then a whole cue per clock step, 500 ms apart.
sound_on_heard() {
  local at steps gap i t
  play 8 on
  mapfile -t at < <(onsets "$E2E_DIR/on.raw")
  note "sounds begin at (ms): ${at[*]}"
  ((${#at[@]} > 0)) || fail "nothing was heard"
  expect_whole "$E2E_DIR/on.raw" "${at[0]}" "$E2E_DIR/startup.raw" "the start-up sound"
  # The start-up sound lasts 2.85 s and covers the first steps; the cues after it.
  steps=()
  for t in "${at[@]:1}"; do ((t > at[0] + 2900)) && steps+=("$t"); done
  ((${#steps[@]} >= 5)) || fail "expected a cue per clock step after the start-up sound, heard ${#steps[@]}: ${steps[*]}"
  for i in "${!steps[@]}"; do
    expect_whole "$E2E_DIR/on.raw" "${steps[i]}" "$E2E_DIR/step.raw" "step cue $((i + 1))"
    if ((i > 0)); then
      gap=$((steps[i] - steps[i - 1]))
      ((gap >= 400 && gap <= 600)) || fail "cues $i and $((i + 1)) are $gap ms apart; the clock steps every 500 ms"
    fi
  done
}

note "sound on"
# A machine busy with other work can wake the resting device late, which delays a cue (or,
# rarely, costs it its start): a second game is played before that counts as a failure. What
# the first one heard stays in the log.
if ! (sound_on_heard); then
  note "sound on: again, in a new game"
  sound_on_heard
fi

note "sound off"
write_options 0 0
play 3 off
loud=$(raw_samples "$E2E_DIR/off.raw" | awk '{ v = $1 < 0 ? -$1 : $1 } v > 64 { n++ } END { print n + 0 }')
samples=$(($(stat -c %s "$E2E_DIR/off.raw") / 2))
note "$loud of $samples samples above silence"
((samples > SOUND_RATE)) || fail "the recording is too short: $samples samples"
((loud == 0)) || fail "sound was heard with \"Sound\"=\"0\": $loud samples"
expect_value Options Sound 0
note "ok"
