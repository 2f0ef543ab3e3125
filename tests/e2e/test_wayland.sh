#!/usr/bin/env bash
# The game on a headless Wayland compositor through SDL's Wayland driver: its window comes,
# the first frame shows the board, and SIGTERM ends the game with code 0.
# Keys: the headless compositor has no keyboard; keys come from a virtual one (wtype), and
# SDL 2.26's Wayland keyboard code crashes in libxkbcommon on most such keymaps (in
# xkb_keymap_key_get_syms_by_level, called from SDL's key handling), so the key step runs
# only with BRIKKON_WAYLAND_KEYS=1. Players' seats have a real keyboard, and SDL uses X11
# unless told otherwise.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/wayland.sh"
trap 'stop_wayland; cleanup' EXIT
wayland_available || fail "sway, grim and wtype are needed (scripts/setup.sh --test installs them)"
start_wayland 1024x768 || fail "sway did not start: $(tail -n 5 "$E2E_DIR/sway.log")"
wl_store_sound 0
KEYS=${BRIKKON_WAYLAND_KEYS:-}
[[ -n "$KEYS" ]] && wl_key Left  # the seat gets its keyboard before the game starts
wl_start_game SDL_AUDIODRIVER=dummy
wl_wait_window 20 || fail "no Brikkon window on the compositor"
note "window shown after $WL_MAPPED_MS ms"

# The one window fills the output (sway tiles it), so the board's place follows from it.
layout 1024 768
end=$((SECONDS + 10))
while :; do
  png=$(wl_shot first)
  share=$(colour_share "$png" "$BL" "$BT" "$((10 * C))" "$((20 * C))" "$BLUE")
  awk -v s="$share" 'BEGIN { exit !(s >= 0.5) }' && break
  ((SECONDS < end)) || fail "no frame showed the board (blue share $share)"
  sleep 0.1
done
note "first frame: board blue share $share"

if [[ -n "$KEYS" ]]; then
  before=$(grid_cells "$(wl_shot before)")
  [[ -n "$before" ]] || fail "no falling block in the first frame"
  wl_key Left Left
  after=$(grid_cells "$(wl_shot after)")
  note "block $before -> $after"
  is_move_of "$before" "$after" -2 || fail "two Left keys did not move the block two columns: $before -> $after"
fi

wl_stop_game
((WL_EXIT_CODE == 0)) || fail "SIGTERM ended the game with code $WL_EXIT_CODE"
note "ok"
