# Shared helpers of the end-to-end tests: a real X server (Xvfb) with a window
# manager (openbox, or the one BRIKKON_E2E_WM names: xfwm4, mutter, kwin_x11, marco,
# metacity), the real program, keys and clicks through xdotool, screenshots through
# ImageMagick, and the settings file read afterwards.
# Usage: source this file with the program's path as $1.
# BRIKKON_E2E_SHOTS=DIR keeps the screenshots there (named after the script);
# BRIKKON_E2E_KEEP=1 keeps the scratch directory (logs, settings) after the run.
set -euo pipefail

BRIKKON=$(readlink -f "${1:?path of the brikkon executable}")
[[ -x "$BRIKKON" ]] || { echo "FAIL: no executable at $1" >&2; exit 1; }
E2E_DIR=$(mktemp -d /tmp/brikkon-e2e.XXXXXX)
export XDG_CONFIG_HOME="$E2E_DIR/config"
mkdir -p "$XDG_CONFIG_HOME/Velmoc"
STORE="$XDG_CONFIG_HOME/Velmoc/Brikkon.reg"
SCENARIO=$(basename "$0" .sh)
SCENARIO=${SCENARIO#test_}
SHOTS=${BRIKKON_E2E_SHOTS:-$E2E_DIR/shots}
mkdir -p "$SHOTS"
GAME_PID=""
XVFB_PID=""
WM_PID=""
WM_BUS_PID=""
E2E_WM=${BRIKKON_E2E_WM:-openbox}
EXIT_CODE=""
# The key of the store in the settings file, as its section headers spell it.
STORE_KEY='HKEY_CURRENT_USER\Software\Velmoc\Brikkon'

fail() {
  echo "FAIL: $*" >&2
  if [[ -s "$E2E_DIR/game.log" ]]; then
    echo "---- game output" >&2
    tail -n 30 "$E2E_DIR/game.log" >&2
  fi
  exit 1
}
note() { echo "-- [${SECONDS}s] $*"; }

stop_x() {
  [[ -n "$WM_PID" ]] && kill "$WM_PID" 2>/dev/null || true
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
  [[ -n "$WM_PID" ]] && wait "$WM_PID" 2>/dev/null || true
  [[ -n "$XVFB_PID" ]] && wait "$XVFB_PID" 2>/dev/null || true
  [[ -n "$WM_BUS_PID" ]] && kill "$WM_BUS_PID" 2>/dev/null && wait "$WM_BUS_PID" 2>/dev/null || true
  WM_PID=""
  XVFB_PID=""
  WM_BUS_PID=""
}

cleanup() {
  [[ -n "$GAME_PID" ]] && kill -9 "$GAME_PID" 2>/dev/null || true
  [[ -n "$GAME_PID" ]] && wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=""
  stop_x
  [[ -z "${BRIKKON_E2E_KEEP:-}" ]] && rm -rf "$E2E_DIR"
  return 0
}
trap cleanup EXIT

# start_x [WIDTHxHEIGHT]: a 24-bit Xvfb screen (colours exact) and the window manager.
start_x() {
  local size=${1:-1024x768}
  start_x_server "$E2E_DIR/xvfb.log" Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp
}

# start_x_server LOG COMMAND...: an X server that writes its display number to descriptor 3,
# with the window manager on it; sets DISPLAY, SCR_W and SCR_H (XVFB_PID, WM_PID for stop_x).
start_x_server() {
  local log=$1 i
  shift
  stop_x
  : >"$E2E_DIR/display"
  exec 3>"$E2E_DIR/display"
  "$@" >"$log" 2>&1 &
  XVFB_PID=$!
  exec 3>&-
  for i in $(seq 200); do [[ -s "$E2E_DIR/display" ]] && break; sleep 0.05; done
  [[ -s "$E2E_DIR/display" ]] || fail "$1 did not start: $(tail -n 20 "$log")"
  export DISPLAY=":$(head -n1 "$E2E_DIR/display")"
  start_wm
  wait_wm_ready
  read -r SCR_W SCR_H < <(xwininfo -root | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h}')
}

# start_wm: the window manager E2E_WM on DISPLAY (WM_PID), as a desktop session runs it: the
# desktops' own managers get a session bus of their own (mutter will not start without one,
# the others ask it for their settings), a private runtime folder and their default settings.
start_wm() {
  local log="$E2E_DIR/$E2E_WM.log" run="$E2E_DIR/wm-run"
  if [[ "$E2E_WM" == openbox ]]; then
    openbox --sm-disable >"$log" 2>&1 &
    WM_PID=$!
    return 0
  fi
  mkdir -p "$run" && chmod 700 "$run"
  if [[ -z "$WM_BUS_PID" ]]; then
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$run/bus" >"$E2E_DIR/wm-bus.log" 2>&1 &
    WM_BUS_PID=$!
    local i
    for i in $(seq 100); do [[ -S "$run/bus" ]] && break; sleep 0.05; done
    [[ -S "$run/bus" ]] || fail "the session bus did not start: $(cat "$E2E_DIR/wm-bus.log")"
  fi
  local cmd
  case "$E2E_WM" in
    xfwm4) cmd=(xfwm4 --replace --sm-client-disable) ;;
    mutter) cmd=(mutter --x11 --replace --sm-disable) ;;
    kwin_x11) cmd=(kwin_x11 --replace) ;;
    marco | metacity) cmd=("$E2E_WM" --replace --sm-disable) ;;
    *) fail "no way known to start the window manager '$E2E_WM'" ;;
  esac
  env XDG_RUNTIME_DIR="$run" DBUS_SESSION_BUS_ADDRESS="unix:path=$run/bus" GSETTINGS_BACKEND=memory \
    QT_QPA_PLATFORM=xcb "${cmd[@]}" >"$log" 2>&1 &
  WM_PID=$!
}

# wait_wm_ready: returns once the window manager manages new windows. Its supporting-WM
# mark appears before it handles map requests, and a window mapped in between may stay
# unmapped for good; so a probe window is mapped until the manager takes it.
wait_wm_ready() {
  local attempt i probe
  for attempt in 1 2 3 4 5; do
    xmessage -title brikkon-wm-probe -timeout 10 probe >/dev/null 2>&1 &
    probe=$!
    for i in $(seq 40); do
      xprop -name brikkon-wm-probe WM_STATE 2>/dev/null | grep -q 'window state: Normal' && break
      sleep 0.05
    done
    kill "$probe" 2>/dev/null || true
    wait "$probe" 2>/dev/null || true
    ((i < 40)) && return 0
  done
  fail "the window manager did not start managing windows: $(tail -n 20 "$E2E_DIR/$E2E_WM.log")"
}

# start_game [VAR=value...]: the program in the background (sound on SDL's dummy driver
# unless SDL_AUDIODRIVER is given), its output in game.log.
start_game() {
  env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$@" "$BRIKKON" >"$E2E_DIR/game.log" 2>&1 &
  GAME_PID=$!
}

game_running() { [[ -n "$GAME_PID" ]] && kill -0 "$GAME_PID" 2>/dev/null; }

# viewable_windows: one line per mapped window that has a name: "ID WIDTHxHEIGHT NAME".
viewable_windows() {
  local line id name size
  while IFS= read -r line; do
    [[ "$line" =~ ^\ *(0x[0-9a-f]+)\ \"(.*)\":\ \(.*\)\ \ ([0-9]+x[0-9]+)[-+] ]] || continue
    id=${BASH_REMATCH[1]}
    name=${BASH_REMATCH[2]}
    size=${BASH_REMATCH[3]}
    [[ "$name" == Openbox ]] && continue
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    echo "$id $size $name"
  done < <(xwininfo -root -tree 2>/dev/null)
}

# find_window NAME: the id of a mapped window with exactly that title, or nothing.
find_window() {
  viewable_windows | awk -v name="$1" '{ id = $1; $1 = ""; $2 = ""; sub(/^  /, ""); if ($0 == name) { print id; exit } }'
}

# wait_window NAME [SECONDS]: prints the id of the first mapped window with exactly that title.
wait_window() {
  local name=$1 limit=${2:-15} id="" end
  end=$((SECONDS + limit))
  while ((SECONDS < end)); do
    id=$(find_window "$name")
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    game_running || fail "the game ended while waiting for a window named '$name'"
    sleep 0.05
  done
  fail "no window named '$name' within ${limit}s; named windows:"$'\n'"$(xwininfo -root -tree | grep -v 'has no name')"
}

# wait_message_box [SECONDS]: prints the id of a mapped error box: a window titled as the
# game, held above the game window (transient for it) as its dialogs are.
wait_message_box() {
  local end=$((SECONDS + ${1:-15})) id
  while ((SECONDS < end)); do
    for id in $(viewable_windows | awk '{ id = $1; $1 = ""; $2 = ""; sub(/^  /, ""); if ($0 == "Brikkon") print id }'); do
      xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id' && { echo "$id"; return 0; }
    done
    game_running || fail "the game ended while waiting for an error box"
    sleep 0.05
  done
  fail "no error box within ${1:-15}s"
}

# wait_gone ID [SECONDS]: waits until the window is no longer mapped.
wait_gone() {
  local end=$((SECONDS + ${2:-10}))
  while ((SECONDS < end)); do
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
    sleep 0.05
  done
  fail "window $1 is still shown"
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

# layout WIDTH HEIGHT: the game's layout for a drawing surface of that size, in C (the
# edge of a square), BT and BL (the board's top-left corner).
layout() {
  C=$((($2 - 10) / 20))
  (((($1 - 10) / 22) < C)) && C=$((($1 - 10) / 22))
  BT=$((($2 - 20 * C) / 2))
  BL=$((($1 - 10 * C) / 2))
}

# shot WID NAME: a screenshot of the window's client area as $SHOTS/SCENARIO-NAME.png (prints the path).
shot() {
  local out="$SHOTS/$SCENARIO-$2.png"
  import -window "$1" "$out" 2>/dev/null || fail "screenshot of window $1 failed"
  echo "$out"
}

# screen_shot NAME: the whole screen.
screen_shot() {
  local out="$SHOTS/$SCENARIO-$1.png"
  import -window root "$out" 2>/dev/null || fail "screenshot of the screen failed"
  echo "$out"
}

# pixel PNG X Y: prints the colour as "R,G,B".
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)],%[fx:int(255*p{'"$2"','"$3"'}.g)],%[fx:int(255*p{'"$2"','"$3"'}.b)]' info:
}

# only_colour R,G,B: ImageMagick options that turn the pixels of exactly that colour white
# and all others black (a grey image whose mean is their share).
only_colour() {
  echo "-fill rgb(1,2,3) +opaque rgb($1) -fill white -opaque rgb($1) -fill black -opaque rgb(1,2,3) -colorspace gray"
}

# colour_share PNG X Y W H R,G,B: the share (0 to 1, two decimals) of the rectangle's pixels
# that have exactly that colour.
colour_share() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -alpha off $(only_colour "$6") -format '%[fx:mean]' info: |
    awk '{ printf "%.2f\n", $1 }'
}

# The board's empty squares are pure blue; the banner's face is this pink-magenta.
BLUE=0,0,255
BANNER=255,64,255

# board_grid PNG: the board of a screenshot (layout from `layout`) as 20 lines of 10
# characters, '.' for an empty square and '#' for one that holds something.
board_grid() {
  convert "$1" -crop "$((10 * C))x$((20 * C))+${BL}+${BT}" +repage -alpha off -scale '10x20!' -depth 8 txt:- |
    awk -F'[,: ]+' 'NR > 1 {
        x = $1; y = $2
        hex = toupper(substr($0, index($0, "#") + 1, 6))
        cell[y, x] = (hex == "0000FF") ? "." : "#"
      }
      END { for (y = 0; y < 20; y++) { line = ""; for (x = 0; x < 10; x++) line = line cell[y, x]; print line } }'
}

# banner_rows PNG: for each board row 0 to 19, the share of its pixels in the banner's face
# colour (about a third where the banner lies: its lettering and bevel take the rest).
banner_rows() {
  convert "$1" -crop "$((10 * C))x$((20 * C))+${BL}+${BT}" +repage -alpha off \
    $(only_colour "$BANNER") -scale '1x20!' -depth 16 txt:- |
    awk -F'[(),]+' 'NR > 1 { printf "%.2f\n", $3 / 65535 }'
}

# banner_top PNG: the top board row of the GAME OVER banner, or nothing when none is shown.
banner_top() {
  banner_rows "$1" | awk '$1 >= 0.2 { print NR - 1; exit }'
}

# activate WID: gives the window the input focus (as a click on it would).
activate() {
  timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
    timeout 5 xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true
}

# press WID KEY...: keys through the X test extension, as a player types them.
press() {
  local wid=$1
  shift
  activate "$wid"
  xdotool key --delay "${KEY_DELAY:-40}" "$@"
}

# wait_size WID W H [X Y]: waits until the window's client area has that size (and place).
wait_size() {
  local end=$((SECONDS + 10))
  while ((SECONDS < end)); do
    geometry "$1"
    [[ "$WIN_W" == "$2" && "$WIN_H" == "$3" && (-z "${4:-}" || ("$WIN_X" == "$4" && "$WIN_Y" == "$5")) ]] && return 0
    sleep 0.1
  done
  fail "the window is ${WIN_W}x$WIN_H at $WIN_X,$WIN_Y, not $2x$3${4:+ at $4,$5}"
}

# The caption of the name prompt that a qualifying game ends with.
PROMPT='You have a high score !?'

# drop_to_prompt WID: holds Down in the game window until the name prompt appears (a game that
# scores any points qualifies for the empty table) and prints the prompt's window id.
drop_to_prompt() {
  local wid=$1 prompt="" end
  activate "$wid"
  xdotool keydown Down
  end=$((SECONDS + 40))
  while ((SECONDS < end)); do
    prompt=$(find_window "$PROMPT")
    [[ -n "$prompt" ]] && break
    game_running || fail "the game ended while blocks were dropped"
    sleep 0.2
  done
  xdotool keyup Down
  [[ -n "$prompt" ]] || fail "no window titled '$PROMPT' within 40s"
  echo "$prompt"
}

# close_window WID: Alt+F4, the window manager's close, then waits for the game to end
# (EXIT_CODE). Openbox re-grabs its keys when the focus moves, so a key pressed right
# after the window was activated can slip past it to the game: wait a little first, and
# press once more should that still happen.
close_window() {
  activate "$1"
  sleep 0.3
  xdotool key alt+F4
  local end=$((SECONDS + 3))
  while ((SECONDS < end)); do game_running || break; sleep 0.05; done
  if game_running; then
    note "Alt+F4 did not reach the window manager; once more"
    activate "$1"
    sleep 0.5
    xdotool key alt+F4
  fi
  wait_exit 10
}

# click WID X Y: a left click at client position (X, Y).
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# wait_exit [SECONDS]: waits for the game to end and sets EXIT_CODE.
wait_exit() {
  local end=$((SECONDS + ${1:-10}))
  while ((SECONDS < end)); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      EXIT_CODE=0
      wait "$GAME_PID" 2>/dev/null || EXIT_CODE=$?
      GAME_PID=""
      return 0
    fi
    sleep 0.05
  done
  fail "the game did not end within ${1:-10}s (state $(awk '{print $3}' "/proc/$GAME_PID/stat" 2>/dev/null),"\
    "main thread waiting in $(cat "/proc/$GAME_PID/wchan" 2>/dev/null)); windows:"$'\n'"$(viewable_windows)"
}

# kill_game SIGNAL: sends the signal and reaps the game.
kill_game() {
  kill "-$1" "$GAME_PID" 2>/dev/null || true
  wait_exit 10
}

# write_store: the settings file from standard input, CRLF and encoding as given.
write_store() { cat >"$STORE"; }

# options_text FULLSCREEN SOUND: a settings file holding only those two options (0 or 1).
options_text() {
  printf '%s\n' 'Windows Registry Editor Version 5.00' '' "[$STORE_KEY\\Options]" "\"FullScreen\"=\"$1\"" "\"Sound\"=\"$2\""
}
# write_options FULLSCREEN SOUND: the settings file with only those two options.
write_options() { options_text "$1" "$2" | write_store; }

# store_text: the settings file as UTF-8 text with LF line ends, whatever its encoding.
store_text() {
  [[ -f "$STORE" ]] || return 0
  if [[ "$(head -c2 "$STORE" | od -An -tx1 | tr -d ' ')" == fffe ]]; then
    tail -c +3 "$STORE" | iconv -f UTF-16LE -t UTF-8
  else
    sed '1s/^\xEF\xBB\xBF//' "$STORE"
  fi | tr -d '\r'
}

# store_value SECTION NAME: the string value of the settings file, unescaped; nothing
# when it is absent (store_has tells the two apart).
store_value() {
  store_text | awk -v sec="[$STORE_KEY\\$1]" -v name="\"$2\"" '
    /^\[/ { insec = ($0 == sec); next }
    insec && index($0, name "=\"") == 1 {
      v = substr($0, length(name) + 3); sub(/"$/, "", v)
      out = ""
      for (i = 1; i <= length(v); i++) {
        ch = substr(v, i, 1)
        if (ch == "\\" && i < length(v)) { i++; ch = substr(v, i, 1) }
        out = out ch
      }
      print out
    }'
}

# store_has SECTION NAME: true when the section holds a value of that name (of any type).
store_has() {
  store_text | awk -v sec="[$STORE_KEY\\$1]" -v name="\"$2\"" '
    /^\[/ { insec = ($0 == sec); next }
    insec && index($0, name "=") == 1 { found = 1 }
    END { exit !found }'
}

# expect_value SECTION NAME VALUE: fails unless the stored value is exactly VALUE.
expect_value() {
  local got
  got=$(store_value "$1" "$2")
  [[ "$got" == "$3" ]] || fail "[$1] \"$2\" is '$got', expected '$3'"$'\n'"$(store_text)"
}

# wait_game_view WID [SECONDS]: waits until a frame shows the board (mostly blue).
wait_game_view() {
  local end=$((SECONDS + ${2:-10})) png share
  while ((SECONDS < end)); do
    png=$(shot "$1" wait)
    share=$(colour_share "$png" "$BL" "$BT" "$((10 * C))" "$((20 * C))" "$BLUE")
    awk -v s="$share" 'BEGIN { exit !(s >= 0.5) }' && return 0
    sleep 0.1
  done
  fail "no frame showed the board within ${2:-10}s"
}

# grid_cells PNG: the occupied squares of the board as "x,y" (column, row) words, sorted.
grid_cells() {
  board_grid "$1" | awk '{ for (x = 1; x <= 10; x++) if (substr($0, x, 1) == "#") print (x - 1) "," (NR - 1) }' |
    sort | tr '\n' ' ' | sed 's/ $//'
}

# moved_cells "CELLS" DX DY: the squares moved by (DX, DY), sorted.
moved_cells() {
  tr ' ' '\n' <<<"$1" | awk -F, -v dx="$2" -v dy="$3" 'NF == 2 { print ($1 + dx) "," ($2 + dy) }' | sort | tr '\n' ' ' |
    sed 's/ $//'
}

# turned_cells "CELLS" PX PY: the squares turned a quarter counter-clockwise about (PX, PY)
# as the game turns a block (rows count downward), sorted.
turned_cells() {
  tr ' ' '\n' <<<"$1" | awk -F, -v px="$2" -v py="$3" 'NF == 2 { print (px + ($2 - py)) "," (py - ($1 - px)) }' |
    sort | tr '\n' ' ' | sed 's/ $//'
}

# is_move_of "BEFORE" "AFTER" DX: true when AFTER is BEFORE moved DX columns, and perhaps
# a few rows down (clock ticks between the two pictures, on a busy machine).
is_move_of() {
  local dy
  for dy in 0 1 2 3; do [[ "$2" == "$(moved_cells "$1" "$3" "$dy")" ]] && return 0; done
  return 1
}

# is_turn_of "BEFORE" "AFTER": true when AFTER is BEFORE turned about one of its squares,
# and perhaps a few rows down.
is_turn_of() {
  local cell
  for cell in $1; do
    is_move_of "$(turned_cells "$1" "${cell%,*}" "${cell#*,}")" "$2" 0 && return 0
  done
  return 1
}

# wait_tick WID: returns right after a clock tick has moved the falling block (pictures
# compared until the board changes); sets CELLS to the squares then shown.
wait_tick() {
  local before end
  before=$(grid_cells "$(shot "$1" tick)")
  end=$((SECONDS + 5))
  while ((SECONDS < end)); do
    CELLS=$(grid_cells "$(shot "$1" tick)")
    [[ "$CELLS" != "$before" ]] && return 0
  done
  fail "the falling block did not move within 5s"
}
