# Helpers for end-to-end tests that hear the game as players do, through a sound server:
# a private PulseAudio daemon (or PipeWire with its PulseAudio service) with one null sink
# named "out", in a runtime folder of its own, recorded from the sink's monitor.
# Source after lib.sh. The game plays to it with SDL_AUDIODRIVER=pulseaudio (pulse_env).
SOUND_SERVER_PIDS=()
SOUND_RATE=48000
RECORD_PID=""

# The environment a client of the private server needs (used by start_game too).
pulse_env() { echo "SDL_AUDIODRIVER=pulseaudio XDG_RUNTIME_DIR=$PULSE_RUNTIME PULSE_SERVER=unix:$PULSE_RUNTIME/pulse/native"; }

stop_sound_server() {
  local pid
  for pid in "${SOUND_SERVER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${SOUND_SERVER_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  SOUND_SERVER_PIDS=()
}

# wait_sound_server: returns once the server answers and its sink exists.
wait_sound_server() {
  local i
  for i in $(seq 100); do
    env $(pulse_env) pactl list short sinks 2>/dev/null | grep -q '^[0-9]*[[:space:]]out[[:space:]]' && return 0
    sleep 0.05
  done
  return 1
}

# start_pulse: a PulseAudio daemon of our own, not the user's (no autospawn, no D-Bus).
start_pulse() {
  PULSE_RUNTIME="$E2E_DIR/pulse-run"
  mkdir -p "$PULSE_RUNTIME" && chmod 700 "$PULSE_RUNTIME"
  env XDG_RUNTIME_DIR="$PULSE_RUNTIME" HOME="$PULSE_RUNTIME" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=no \
    --load="module-null-sink sink_name=out rate=$SOUND_RATE" --load=module-native-protocol-unix \
    >"$E2E_DIR/pulse.log" 2>&1 &
  SOUND_SERVER_PIDS+=($!)
  wait_sound_server || fail "the PulseAudio daemon did not start: $(tail -n 5 "$E2E_DIR/pulse.log")"
}

# start_pipewire [nobus]: PipeWire with its session manager and PulseAudio service, a null sink
# made through that service. False (after cleaning up) when it does not run here. With
# "nobus", without the session bus the session manager needs: the server then takes streams
# and never starts them.
start_pipewire() {
  local mode=${1:-}
  PULSE_RUNTIME="$E2E_DIR/pipewire-run"
  mkdir -p "$PULSE_RUNTIME" && chmod 700 "$PULSE_RUNTIME"
  # A session bus of its own, as a desktop session has: without one the session manager never
  # links a stream to the sink, and the server takes streams that never start.
  local bus=disabled:
  if [[ "$mode" != nobus ]]; then
    command -v dbus-daemon >/dev/null || return 1
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$PULSE_RUNTIME/bus" \
      >"$E2E_DIR/dbus.log" 2>&1 &
    SOUND_SERVER_PIDS+=($!)
    bus="unix:path=$PULSE_RUNTIME/bus"
  fi
  local i
  for i in $(seq 40); do
    [[ "$mode" == nobus || -S "$PULSE_RUNTIME/bus" ]] && break
    sleep 0.05
  done
  command -v pipewire >/dev/null && command -v pipewire-pulse >/dev/null && command -v wireplumber >/dev/null ||
    { stop_sound_server; return 1; }
  local env_vars=(XDG_RUNTIME_DIR="$PULSE_RUNTIME" HOME="$PULSE_RUNTIME" DBUS_SESSION_BUS_ADDRESS="$bus")
  env "${env_vars[@]}" pipewire >"$E2E_DIR/pipewire.log" 2>&1 &
  SOUND_SERVER_PIDS+=($!)
  sleep 0.3
  env "${env_vars[@]}" wireplumber >"$E2E_DIR/wireplumber.log" 2>&1 &
  SOUND_SERVER_PIDS+=($!)
  env "${env_vars[@]}" pipewire-pulse >"$E2E_DIR/pipewire-pulse.log" 2>&1 &
  SOUND_SERVER_PIDS+=($!)
  for i in $(seq 60); do
    [[ -S "$PULSE_RUNTIME/pulse/native" ]] && break
    sleep 0.05
  done
  if env $(pulse_env) pactl load-module module-null-sink sink_name=out "rate=$SOUND_RATE" >/dev/null 2>&1 &&
    { env $(pulse_env) pactl set-default-sink out >/dev/null 2>&1 || true; } && wait_sound_server; then
    [[ "$mode" == nobus ]] && return 0
    # Without its session manager working the server takes streams but never starts them.
    head -c 9600 /dev/zero | timeout 3 env $(pulse_env) pacat --raw --format=s16le --rate=48000 --channels=1 \
      >/dev/null 2>&1 && return 0
  fi
  stop_sound_server
  return 1
}

# record_start FILE: records the sink's monitor as raw 16-bit mono at SOUND_RATE.
record_start() {
  env $(pulse_env) parec -d out.monitor --raw --format=s16le --rate=$SOUND_RATE --channels=1 \
    --latency-msec=20 >"$1" 2>"$E2E_DIR/parec.log" &
  RECORD_PID=$!
  # The game starts only once the recording runs (the monitor of a null sink delivers silence
  # from the moment the stream is connected), so no sound can begin before it is recorded.
  local end=$((SECONDS + 15))
  while (($(stat -c %s "$1" 2>/dev/null || echo 0) < SOUND_RATE / 10)); do
    kill -0 "$RECORD_PID" 2>/dev/null || fail "parec ended: $(cat "$E2E_DIR/parec.log")"
    ((SECONDS < end)) || fail "parec recorded nothing within 15 s"
    sleep 0.05
  done
}
record_stop() {
  [[ -n "$RECORD_PID" ]] || return 0
  kill "$RECORD_PID" 2>/dev/null || true
  wait "$RECORD_PID" 2>/dev/null || true
  RECORD_PID=""
}

# reference_raw WAV OUT: the sound file as the recording holds it (16-bit mono at SOUND_RATE).
reference_raw() {
  sox "$1" -t raw -r $SOUND_RATE -e signed -b 16 -c 1 "$2" 2>/dev/null || fail "sox could not convert $1"
}

# reference_heard WAV OUT: the sound file as the server plays it for its own client (paplay),
# recorded like the game (16-bit mono at SOUND_RATE).
reference_heard() {
  record_start "$2"
  env $(pulse_env) paplay "$1" || fail "paplay could not play $1"
  sleep 0.2
  record_stop
}

# raw_samples RAW: one sample a line.
raw_samples() { od -An -v -td2 -w2 "$1"; }

# onsets RAW [QUIET_MS]: in milliseconds, every place where the sound rises above the
# silence after at least QUIET_MS (default 100) of it.
onsets() {
  raw_samples "$1" | awk -v per_ms=$((SOUND_RATE / 1000)) -v quiet=$((${2:-100} * SOUND_RATE / 1000)) '
    BEGIN { last = -quiet - 1 }
    { v = $1 < 0 ? -$1 : $1 }
    v > 64 { if (NR - last > quiet) printf "%d\n", (NR - 1) / per_ms; last = NR }'
}

# cue_match RAW AT_MS REF: how well the recording, from about AT_MS, matches the start of
# the reference sound (both raw, from reference_raw): the best normalised correlation of
# their first 30 ms heard, over shifts of up to 3 ms, and the ratio of their loudness.
# Prints "CORRELATION RATIO".
cue_match() {
  local ref_samples rec_from
  ref_samples=$(raw_samples "$3" | awk '{ v = $1 < 0 ? -$1 : $1 } v > 64 && !s { s = NR } s && NR < s + 30 * '$((SOUND_RATE / 1000))' + 200 { print $1 }')
  rec_from=$(($2 * SOUND_RATE / 1000))
  {
    echo "$ref_samples"
    echo "--"
    raw_samples "$1" | tail -n +"$((rec_from > 200 ? rec_from - 200 : 1))" | head -n $((40 * SOUND_RATE / 1000 + 600))
  } | awk -v n=$((30 * SOUND_RATE / 1000)) -v maxlag=$((3 * SOUND_RATE / 1000)) '
    $1 == "--" { part = 2; next }
    part != 2 { ref[nr++] = $1; next }
    { rec[nc++] = $1 }
    END {
      # The recording starts 200 samples before the onset found; the reference at its onset.
      rs = 0; for (i = 0; i < n; i++) rs += ref[i] * ref[i]
      best = -1; ratio = 0
      for (lag = 200 - maxlag; lag <= 200 + maxlag; lag++) {
        dot = 0; cs = 0
        for (i = 0; i < n; i++) { dot += ref[i] * rec[lag + i]; cs += rec[lag + i] * rec[lag + i] }
        if (cs > 0 && rs > 0) { c = dot / sqrt(rs * cs); if (c > best) { best = c; ratio = sqrt(cs / rs) } }
      }
      printf "%.3f %.2f\n", best, ratio
    }'
}
