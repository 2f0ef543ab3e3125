#!/usr/bin/env bash
# The game's sound, captured by SDL's disk audio driver (raw 16-bit samples of the device,
# 48 kHz stereo, written as they would be played, in real time):
# - with sound on (nothing stored) the start-up sound is heard in the first two seconds;
# - with "Sound"="0" stored, the game is silent from its start, and its device rests: with
#   nothing playing it writes next to nothing.
source "$(dirname "$0")/lib.sh" "$1"
start_x
BYTES_PER_SECOND=$((48000 * 2 * 2))

# capture NAME: runs the game until two seconds of sound are written, or for four seconds
# after its window came (the device writes only while something plays); prints the file.
capture() {
  local raw="$E2E_DIR/$1.raw" end
  start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw"
  wait_window Brikkon >/dev/null
  end=$((SECONDS + 4))
  while ((SECONDS < end)); do
    (($(stat -c %s "$raw" 2>/dev/null || echo 0) >= 2 * BYTES_PER_SECOND)) && break
    sleep 0.1
  done
  kill_game TERM
  [[ -e "$raw" ]] || fail "the sound device was not opened (SDL's disk driver)"
  echo "$raw"
}

# loudness RAW: over the first two seconds, the number of non-zero samples, the time of the
# first one in milliseconds (or -1) and the largest magnitude.
loudness() {
  head -c $((2 * BYTES_PER_SECOND)) "$1" | od -An -v -td2 -w2 |
    awk -v per_ms=$((BYTES_PER_SECOND / 2 / 1000)) '
      { v = $1 < 0 ? -$1 : $1 }
      v != 0 { n++; if (!first) first = NR; if (v > peak) peak = v }
      END { print n + 0, (first ? int((first - 1) / per_ms) : -1), peak + 0 }'
}

note "sound on"
raw=$(capture on)
read -r samples onset peak < <(loudness "$raw")
note "$samples non-zero samples, the first at ${onset} ms, peak $peak"
((samples > BYTES_PER_SECOND / 2 / 10)) || fail "the start-up sound was not heard: $samples non-zero samples in 2s"
((peak > 1000)) || fail "the start-up sound is barely audible (peak $peak)"

note "sound off"
printf '%s\n' 'Windows Registry Editor Version 5.00' '' "[$STORE_KEY\\Options]" '"FullScreen"="0"' '"Sound"="0"' |
  write_store
raw=$(capture off)
read -r samples onset peak < <(loudness "$raw")
bytes=$(stat -c %s "$raw")
note "$samples non-zero samples, peak $peak; $bytes bytes written"
((samples == 0)) || fail "sound was heard with \"Sound\"=\"0\": $samples non-zero samples from ${onset} ms, peak $peak"
# A device kept running would have written four seconds of silence by now.
((bytes < BYTES_PER_SECOND / 4)) || fail "with nothing to play the sound device kept writing: $bytes bytes"
expect_value Options Sound 0
note "ok"
