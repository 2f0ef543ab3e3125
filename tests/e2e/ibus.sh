# Helpers for end-to-end tests that type through a real input method: IBus with the pinyin
# engine of ibus-libpinyin and IBus's own candidate window (its GTK panel), on a session bus of
# their own, started as the desktops without an IBus integration of their own start it (Xfce,
# MATE, LXQt, a bare window manager): the daemon starts its panel, its X input method server and
# its configuration service, and the panel makes the first engine it is set up with the one in use.
# Source after lib.sh, and start the X server first (the candidate window is a window on it).
# The game reaches IBus as players' games do: SDL_IM_MODULE=ibus, the address read from the
# file IBus keeps under $XDG_CONFIG_HOME (IBUS_ADDRESS stays unset: SDL 2.26 reads it as the
# path of that file, where IBus's own clients read it as the address itself).
IBUS_PIDS=()
IBUS_ENGINE_PID=""
IBUS_PANEL_PID=""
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

# ibus_session_process NAME: the process NAME of this test's IBus (the daemon starts its panel
# and services detached from itself; they end with it).
ibus_session_process() {
  local pid
  for pid in $(pgrep -x "$1"); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "DBUS_SESSION_BUS_ADDRESS=unix:path=$IBUS_RUN/session-bus"; then
      echo "$pid"
      return 0
    fi
  done
}

ibus_start_process() {
  env $(ibus_session_env) "$@" >>"$E2E_DIR/ibus.log" 2>&1 &
  IBUS_PIDS+=($!)
}

# start_ibus: the session bus, then the IBus daemon knowing only the pinyin engine, which starts
# its panel, its X input method server and its configuration service (without which the engine
# quits); the panel, set up with the pinyin engine alone, makes it the one in use.
#
# Nothing else asks for an engine while the panel starts: the panel's own request would then be
# cancelled, and a panel whose first engine was not set crashes at the first text it shows (a
# composition's pinyin, whichever program is typed into; IBus 1.5.27). The test waits for the
# engine the panel asked for instead.
start_ibus() {
  local i daemon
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
    ibus-daemon --xim --panel=/usr/libexec/ibus-ui-gtk3 --config=/usr/libexec/ibus-memconf \
    --emoji-extension=disable --cache=none --address="$IBUS_BUS"
  daemon=${IBUS_PIDS[1]}
  for i in $(seq 200); do ibus_has_name org.freedesktop.IBus.Panel && break; sleep 0.05; done
  ibus_has_name org.freedesktop.IBus.Panel || fail "IBus's panel did not start: $(tail -n 5 "$E2E_DIR/ibus.log")"
  IBUS_PANEL_PID=$(ibus_session_process ibus-ui-gtk3)
  [[ -n "$IBUS_PANEL_PID" ]] || fail "no process of IBus's panel on this test's bus"
  for i in $(seq 200); do
    ibus_call org.freedesktop.DBus.Properties.Get org.freedesktop.IBus GlobalEngine 2>/dev/null |
      grep -q "'libpinyin'" && break
    sleep 0.05
  done
  ibus_call org.freedesktop.DBus.Properties.Get org.freedesktop.IBus GlobalEngine | grep -q "'libpinyin'" ||
    fail "the panel did not make the pinyin engine the one in use: $(tail -n 5 "$E2E_DIR/ibus.log")"
  ! grep -q "Switch engine to .* failed" "$E2E_DIR/ibus.log" ||
    fail "the panel could not set its first engine: $(grep "Switch engine" "$E2E_DIR/ibus.log")"
  # The daemon started the engine: its process is waited for at the end (it writes its user
  # dictionary as it quits).
  IBUS_ENGINE_PID=$(pgrep -P "$daemon" -f ibus-engine-libpinyin | head -n1)
}

# ibus_panel_alive: true while the panel started with IBus still runs (the same process, not a
# zombie) and has said nothing critical.
ibus_panel_alive() {
  [[ "$(awk '{ print $3 }' "/proc/$IBUS_PANEL_PID/stat" 2>/dev/null)" =~ ^[RSD]$ ]] &&
    ibus_has_name org.freedesktop.IBus.Panel && ! grep -q "CRITICAL" "$E2E_DIR/ibus.log"
}

# expect_panel_alive WHEN: fails, with the end of IBus's log, unless the panel is alive.
expect_panel_alive() {
  ibus_panel_alive || fail "IBus's panel died $1: $(grep -v '^$' "$E2E_DIR/ibus.log" | tail -n 5)"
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
  IBUS_PANEL_PID=""
  for ((i = ${#IBUS_PIDS[@]} - 1; i >= 0; i--)); do kill "${IBUS_PIDS[i]}" 2>/dev/null || true; done
  for i in "${IBUS_PIDS[@]}"; do wait "$i" 2>/dev/null || true; done
  IBUS_PIDS=()
}
