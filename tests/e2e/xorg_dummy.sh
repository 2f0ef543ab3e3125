# Helpers for end-to-end tests on a multi-mode X server: Xorg with the dummy video driver
# (tests/e2e/xorg-dummy.conf: 1920x1080 at 24 bits, with 1024x768, 800x600 and 640x480 listed
# too) and openbox. Source after lib.sh. Xorg takes a configuration file of its own only from
# root; other users get exit code 77, which ctest reports as skipped.
XORG_DUMMY_CONF="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/xorg-dummy.conf"

# start_xorg_dummy: the server on a free display, its log in the scratch directory, openbox on
# it; sets DISPLAY, SCR_W and SCR_H. lib.sh stops the server with its own (XVFB_PID).
start_xorg_dummy() {
  if [[ $(id -u) -ne 0 ]]; then
    echo "SKIP: Xorg with a configuration file of the test's own needs root"
    exit 77
  fi
  command -v Xorg >/dev/null || fail "Xorg is not installed (xserver-xorg-core, xserver-xorg-video-dummy)"
  start_x_server "$E2E_DIR/xorg.out" Xorg -displayfd 3 -config "$XORG_DUMMY_CONF" -logfile "$E2E_DIR/xorg.log" \
    -nolisten tcp -noreset
}

# screen_mode: the mode the monitor runs at now, as xrandr reads it ("1920x1080").
screen_mode() {
  xrandr --current | awk '/ connected/ { for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { sub(/\+.*/, "", $i); print $i; exit } }'
}

# expect_mode WxH: fails unless the monitor runs at that mode.
expect_mode() {
  local mode
  mode=$(screen_mode)
  [[ "$mode" == "$1" ]] || fail "the monitor runs at ${mode:-an unknown mode}, not $1"$'\n'"$(xrandr --current | head -n 3)"
}

# add_monitor MODE: turns on a second monitor at MODE (one of the listed modes) to the right of
# the first; sets MON2_X (its left edge). The screen grows to hold both.
add_monitor() {
  xrandr --addmode DUMMY1 "$1" && xrandr --output DUMMY1 --mode "$1" --right-of DUMMY0 ||
    fail "cannot turn on a second monitor at $1"$'\n'"$(xrandr --current | head -n 5)"
  MON2_X=$(xrandr --current | awk '/^DUMMY0 / { for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, a, /[x+]/); print a[1]; exit } }')
}
