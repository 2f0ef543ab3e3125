# Shared helpers of the end-to-end tests: a real X server (Xvfb) with a window
# manager (openbox), the real program, keys and clicks through xdotool, screenshots
# through ImageMagick, and the settings file read afterwards.
# Usage: source this file with the program's path as $1.
set -euo pipefail

BRIKKON=${1:?path of the brikkon executable}
E2E_DIR=$(mktemp -d /tmp/brikkon-e2e.XXXXXX)
export XDG_CONFIG_HOME="$E2E_DIR/config"
mkdir -p "$XDG_CONFIG_HOME/Velmoc"
STORE="$XDG_CONFIG_HOME/Velmoc/Brikkon.reg"
GAME_PID=""
XVFB_PID=""
WM_PID=""
SHOTS=${BRIKKON_E2E_SHOTS:-$E2E_DIR}

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

cleanup() {
  [[ -n "$GAME_PID" ]] && kill -9 "$GAME_PID" 2>/dev/null || true
  [[ -n "$WM_PID" ]] && kill "$WM_PID" 2>/dev/null || true
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  [[ -z "${BRIKKON_E2E_KEEP:-}" ]] && rm -rf "$E2E_DIR"
  return 0
}
trap cleanup EXIT

# start_x [WIDTHxHEIGHT]: a 24-bit Xvfb screen (colours exact) and openbox.
start_x() {
  local size=${1:-1024x768}
  exec 3> "$E2E_DIR/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >"$E2E_DIR/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 100); do [[ -s "$E2E_DIR/display" ]] && break; sleep 0.05; done
  exec 3>&-
  export DISPLAY=":$(head -n1 "$E2E_DIR/display")"
  openbox --sm-disable >"$E2E_DIR/openbox.log" 2>&1 &
  WM_PID=$!
  for i in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
}

# start_game [env assignments...]: the program in the background, its output in game.log.
start_game() {
  env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$@" "$BRIKKON" >"$E2E_DIR/game.log" 2>&1 &
  GAME_PID=$!
}

# wait_window NAME: prints the id of the first mapped window with exactly that title.
wait_window() {
  local name=$1 id="" i
  for i in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    kill -0 "$GAME_PID" 2>/dev/null || { cat "$E2E_DIR/game.log" >&2; fail "the game ended while waiting for '$name'"; }
    sleep 0.05
  done
  fail "no window named '$name'"
}

# geometry WID: sets WIN_X WIN_Y WIN_W WIN_H (client area, absolute) from xwininfo.
geometry() {
  local info
  info=$(xwininfo -id "$1")
  WIN_X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  WIN_Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  WIN_W=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  WIN_H=$(awk '/^ *Height:/ {print $2}' <<<"$info")
}

# shot WID NAME: a screenshot of the window's client area as $SHOTS/NAME.png (prints the path).
shot() {
  local out="$SHOTS/$2.png"
  import -window "$1" "$out" 2>/dev/null || fail "screenshot of $1 failed"
  echo "$out"
}

# screen_shot NAME: the whole screen.
screen_shot() {
  local out="$SHOTS/$1.png"
  import -window root "$out" 2>/dev/null || fail "screenshot failed"
  echo "$out"
}

# pixel PNG X Y: prints the colour as "R,G,B".
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)],%[fx:int(255*p{'"$2"','"$3"'}.g)],%[fx:int(255*p{'"$2"','"$3"'}.b)]' info:
}

# press WID KEY...: keys through the X test extension, as a player types them.
press() {
  local wid=$1; shift
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
  xdotool key --delay 40 "$@"
}

# click WID X Y: a left click at client position (X, Y).
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# wait_exit [SECONDS]: waits for the game to end; prints its exit code.
wait_exit() {
  local limit=${1:-10} i
  for i in $(seq $((limit * 20))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      local rc=0
      wait "$GAME_PID" || rc=$?
      GAME_PID=""
      echo "$rc"
      return 0
    fi
    sleep 0.05
  done
  fail "the game did not end within ${limit}s"
}

# store_value SECTION NAME: the quoted string value of the settings file, or nothing.
store_value() {
  [[ -f "$STORE" ]] || return 0
  awk -v sec="[HKEY_CURRENT_USER\\\\Software\\\\Velmoc\\\\Brikkon\\\\$1]" -v name="\"$2\"" '
    /^\[/ { insec = ($0 == sec); next }
    insec && index($0, name "=") == 1 { v = substr($0, length(name) + 2); gsub(/^"|"$/, "", v); print v }' "$STORE"
}
