# Helpers for end-to-end tests that type through a real input method: IBus with the pinyin
# engine of ibus-libpinyin and IBus's own candidate window, on a session bus of their own.
# Source after lib.sh, and start the X server first (the candidate window is a window on it).
# The game reaches IBus as players' games do: SDL_IM_MODULE=ibus, the address read from the
# file IBus keeps under $XDG_CONFIG_HOME (IBUS_ADDRESS stays unset: SDL 2.26 reads it as the
# path of that file, where IBus's own clients read it as the address itself).
IBUS_PIDS=()
IBUS_ENGINE_PID=""
IBUS_RUN=""
IBUS_BUS=""

ibus_available() {
  command -v ibus-daemon >/dev/null && command -v gdbus >/dev/null && command -v dbus-daemon >/dev/null &&
    [[ -x /usr/libexec/ibus-memconf && -x /usr/libexec/ibus-ui-gtk3 && -f /usr/share/ibus/component/libpinyin.xml ]]
}

# The environment of every process of the session: the private session bus, a home and caches
# in the scratch folder (the pinyin engine keeps its user dictionary there), settings in a
# file there, and no accessibility bus (the panel would have the session bus start one).
ibus_session_env() {
  echo "DBUS_SESSION_BUS_ADDRESS=unix:path=$IBUS_RUN/session-bus HOME=$IBUS_RUN/home" \
    "XDG_CACHE_HOME=$IBUS_RUN/cache XDG_DATA_HOME=$IBUS_RUN/data XDG_RUNTIME_DIR=$IBUS_RUN" \
    "GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1"
}

# ibus_call METHOD ARGS...: a method of the IBus daemon itself, over its own bus.
ibus_call() {
  local method=$1
  shift
  timeout 10 gdbus call --address "$IBUS_BUS" --dest org.freedesktop.IBus --object-path /org/freedesktop/IBus \
    --method "$method" "$@"
}

# ibus_has_name NAME: true when a client of the IBus bus owns the name.
ibus_has_name() {
  timeout 10 gdbus call --address "$IBUS_BUS" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

ibus_start_process() {
  env $(ibus_session_env) "$@" >>"$E2E_DIR/ibus.log" 2>&1 &
  IBUS_PIDS+=($!)
}

# start_ibus: the session bus, the IBus daemon knowing only the pinyin engine, IBus's
# configuration service (without it the engine quits), the pinyin engine made the one in use,
# then the candidate window's panel.
start_ibus() {
  local i
  IBUS_RUN="$E2E_DIR/ibus-run"
  mkdir -p "$IBUS_RUN/home" "$IBUS_RUN/cache" "$IBUS_RUN/data" "$IBUS_RUN/component"
  chmod 700 "$IBUS_RUN"
  ln -s /usr/share/ibus/component/libpinyin.xml "$IBUS_RUN/component/"
  # The panel reads the engines to offer from GSettings (the keyfile backend: one file in
  # $XDG_CONFIG_HOME): without one it knows, it stops at once.
  mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
  printf '%s\n' '[desktop/ibus/general]' "preload-engines=['libpinyin']" \
    >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
  ibus_start_process dbus-daemon --session --nofork --nopidfile --address="unix:path=$IBUS_RUN/session-bus"
  for i in $(seq 100); do [[ -S "$IBUS_RUN/session-bus" ]] && break; sleep 0.05; done
  [[ -S "$IBUS_RUN/session-bus" ]] || fail "the session bus did not start: $(tail -n 5 "$E2E_DIR/ibus.log")"

  IBUS_BUS="unix:path=$IBUS_RUN/ibus-bus"
  ibus_start_process env IBUS_COMPONENT_PATH="$IBUS_RUN/component" \
    ibus-daemon --panel=disable --config=disable --emoji-extension=disable --cache=none --address="$IBUS_BUS"
  for i in $(seq 200); do ibus_has_name org.freedesktop.IBus && break; sleep 0.05; done
  ibus_has_name org.freedesktop.IBus || fail "the IBus daemon did not start: $(tail -n 5 "$E2E_DIR/ibus.log")"
  ibus_start_process env IBUS_ADDRESS="$IBUS_BUS" /usr/libexec/ibus-memconf
  for i in $(seq 200); do ibus_has_name org.freedesktop.IBus.Config && break; sleep 0.05; done
  ibus_has_name org.freedesktop.IBus.Config || fail "IBus's configuration service did not start"

  # `ibus engine libpinyin` says it failed even when it worked: the daemon is asked directly.
  ibus_call org.freedesktop.IBus.SetGlobalEngine libpinyin >/dev/null ||
    fail "IBus did not take the pinyin engine: $(tail -n 5 "$E2E_DIR/ibus.log")"
  ibus_call org.freedesktop.DBus.Properties.Get org.freedesktop.IBus GlobalEngine | grep -q "'libpinyin'" ||
    fail "the pinyin engine is not the one in use"
  # The daemon started the engine: its process is waited for at the end (it writes its user
  # dictionary as it quits).
  IBUS_ENGINE_PID=$(pgrep -P "${IBUS_PIDS[1]}" -f ibus-engine-libpinyin | head -n1)

  ibus_start_process env IBUS_ADDRESS="$IBUS_BUS" /usr/libexec/ibus-ui-gtk3
  for i in $(seq 200); do ibus_has_name org.freedesktop.IBus.Panel && break; sleep 0.05; done
  ibus_has_name org.freedesktop.IBus.Panel || fail "IBus's panel did not start: $(tail -n 5 "$E2E_DIR/ibus.log")"
}

# The game's own environment: the private session bus (where SDL first looks for IBus's
# portal), the address of IBus left for SDL to find.
ibus_game_env() {
  echo "SDL_IM_MODULE=ibus DBUS_SESSION_BUS_ADDRESS=unix:path=$IBUS_RUN/session-bus"
}

# ibus_engine_running: true while the engine's process runs (not once it is only a zombie: the
# daemon that started it may be gone).
ibus_engine_running() {
  [[ -n "$IBUS_ENGINE_PID" && "$(awk '{ print $3 }' "/proc/$IBUS_ENGINE_PID/stat" 2>/dev/null)" =~ ^[RSD]$ ]]
}

# stop_ibus: the daemon is asked to quit first, so that it ends and reaps the engine it started
# and IBus's portal (started by the session bus) sees it go; then the processes started here
# end, the session bus last.
stop_ibus() {
  local i
  ((${#IBUS_PIDS[@]})) || return 0
  timeout 5 gdbus call --address "$IBUS_BUS" --dest org.freedesktop.IBus --object-path /org/freedesktop/IBus \
    --method org.freedesktop.IBus.Exit false >/dev/null 2>&1 || true
  for i in $(seq 40); do ibus_has_name org.freedesktop.IBus || break; sleep 0.05; done
  for i in $(seq 100); do ibus_engine_running || break; sleep 0.05; done
  if ibus_engine_running; then kill "$IBUS_ENGINE_PID" 2>/dev/null || true; fi
  IBUS_ENGINE_PID=""
  for ((i = ${#IBUS_PIDS[@]} - 1; i >= 0; i--)); do kill "${IBUS_PIDS[i]}" 2>/dev/null || true; done
  for i in "${IBUS_PIDS[@]}"; do wait "$i" 2>/dev/null || true; done
  IBUS_PIDS=()
}
