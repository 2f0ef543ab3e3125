# Helpers for running the game on a headless Wayland compositor (sway with wlroots'
# headless backend and software rendering). wlroots compositors refuse to run as root:
# as root, the compositor and the game run as an unprivileged user made for the purpose.
# Source after lib.sh.
WL_USER=brikkon-wayland
WL_DIR=""
WL_GAME=""
WL_PID=""
WL_GAME_PID=""
WL_EXIT_CODE=""

wayland_available() { command -v sway >/dev/null && command -v grim >/dev/null && command -v wtype >/dev/null; }

# as_wl_user CMD...: runs CMD as the compositor's user (directly when not root), with the
# session's environment only.
as_wl_user() {
  local envs=(PATH="/usr/local/bin:/usr/bin:/bin:/usr/games" HOME="$WL_DIR" XDG_RUNTIME_DIR="$WL_DIR/run"
    XDG_CONFIG_HOME="$WL_DIR/config" ${WL_DISPLAY:+WAYLAND_DISPLAY=$WL_DISPLAY} ${WL_SWAYSOCK:+SWAYSOCK=$WL_SWAYSOCK})
  local run=()
  (($(id -u) == 0)) && run=(setpriv --reuid="$WL_USER" --regid="$WL_USER" --init-groups --)
  # WL_EXEC: the command replaces the (sub)shell, so a background start's $! is the command's.
  if [[ -n "${WL_EXEC:-}" ]]; then
    exec "${run[@]}" env -i "${envs[@]}" "$@"
  fi
  "${run[@]}" env -i "${envs[@]}" "$@"
}

# start_wayland [WIDTHxHEIGHT]: sway, headless, one output of that size; false when it does not come up.
start_wayland() {
  local size=${1:-1024x768} i sock
  if (($(id -u) == 0)); then
    id -u "$WL_USER" >/dev/null 2>&1 ||
      useradd --system --no-create-home --shell /usr/sbin/nologin "$WL_USER" || fail "cannot create user $WL_USER"
  fi
  WL_DIR=$(mktemp -d /tmp/brikkon-wl.XXXXXX)
  mkdir -p "$WL_DIR/run" "$WL_DIR/config/Velmoc"
  chmod 700 "$WL_DIR/run"
  # The compositor's user may not be able to enter the folder of the clone (a clone in /root):
  # it runs its own copy of the game, which carries all its pictures and sounds inside.
  WL_GAME="$WL_DIR/brikkon"
  cp "$BRIKKON" "$WL_GAME"
  printf '%s\n' "output HEADLESS-1 resolution $size" 'default_border none' 'default_floating_border none' \
    'focus_follows_mouse no' >"$WL_DIR/sway.conf"
  (($(id -u) == 0)) && chown -R "$WL_USER:$WL_USER" "$WL_DIR"
  WL_DISPLAY=""
  WL_SWAYSOCK=""
  (WL_EXEC=1 as_wl_user WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$WL_DIR/sway.conf" >"$E2E_DIR/sway.log" 2>&1) &
  WL_PID=$!
  for i in $(seq 200); do
    sock=$(find "$WL_DIR/run" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -printf '%f\n' 2>/dev/null | head -n1)
    WL_SWAYSOCK=$(find "$WL_DIR/run" -maxdepth 1 -name 'sway-ipc.*.sock' 2>/dev/null | head -n1)
    [[ -n "$sock" && -n "$WL_SWAYSOCK" ]] && break
    kill -0 "$WL_PID" 2>/dev/null || return 1
    sleep 0.05
  done
  [[ -n "$sock" && -n "$WL_SWAYSOCK" ]] || return 1
  WL_DISPLAY=$sock
  as_wl_user swaymsg -t get_outputs >/dev/null 2>&1
}

stop_wayland() {
  [[ -n "$WL_GAME_PID" ]] && kill -9 "$WL_GAME_PID" 2>/dev/null || true
  [[ -n "$WL_PID" ]] && kill "$WL_PID" 2>/dev/null || true
  [[ -n "$WL_PID" ]] && wait "$WL_PID" 2>/dev/null || true
  WL_PID=""
  WL_GAME_PID=""
  [[ -n "$WL_DIR" && -z "${BRIKKON_E2E_KEEP:-}" ]] && rm -rf "$WL_DIR"
  WL_DIR=""
}

# wl_store_sound 0|1: the game's settings file with that sound option, windowed.
wl_store_sound() {
  options_text 0 "$1" >"$WL_DIR/config/Velmoc/Brikkon.reg"
  (($(id -u) == 0)) && chown "$WL_USER:$WL_USER" "$WL_DIR/config/Velmoc/Brikkon.reg"
  return 0
}

# wl_start_game [VAR=value...]: the game on the compositor through SDL's Wayland driver.
wl_start_game() {
  WL_STARTED_NS=$(date +%s%N)
  (WL_EXEC=1 as_wl_user SDL_VIDEODRIVER=wayland "$@" "$WL_GAME" >"$E2E_DIR/game.log" 2>&1) &
  WL_GAME_PID=$!
}

# wl_wait_window [SECONDS]: waits until the compositor shows a window titled Brikkon; sets
# WL_MAPPED_MS (from the start of the game).
wl_wait_window() {
  local end=$((SECONDS + ${1:-15}))
  while ((SECONDS < end)); do
    if as_wl_user swaymsg -t get_tree 2>/dev/null | grep -q '"name": "Brikkon"'; then
      WL_MAPPED_MS=$((($(date +%s%N) - WL_STARTED_NS) / 1000000))
      return 0
    fi
    kill -0 "$WL_GAME_PID" 2>/dev/null || return 1
    sleep 0.005
  done
  return 1
}

# wl_shot NAME: the whole output as $SHOTS/SCENARIO-NAME.png (prints the path).
wl_shot() {
  local out="$SHOTS/$SCENARIO-$1.png"
  as_wl_user grim "$WL_DIR/run/shot.png" || fail "grim could not take a screenshot"
  cp "$WL_DIR/run/shot.png" "$out"
  echo "$out"
}

# wl_key KEY...: key presses through the compositor's virtual keyboard.
wl_key() {
  local k args=()
  for k in "$@"; do args+=(-k "$k" -s 60); done
  as_wl_user wtype "${args[@]}"
}

# wl_stop_game: SIGTERM, then WL_EXIT_CODE.
wl_stop_game() {
  kill -TERM "$WL_GAME_PID" 2>/dev/null || true
  WL_EXIT_CODE=0
  wait "$WL_GAME_PID" 2>/dev/null || WL_EXIT_CODE=$?
  WL_GAME_PID=""
}
