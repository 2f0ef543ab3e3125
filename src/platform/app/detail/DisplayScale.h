// How much larger than at the standard 96 dpi a new window must be to look the same size on the
// monitor it opens on: 1 at 100 %, 2 where the player has the system draw everything at 200 %.
// Platform-internal.
#pragma once

namespace detail {

// Centred: the window opens centred on the first monitor; otherwise with its corner at (X, Y)
// on the desktop.
double NewWindowScale(bool Centred, int X, int Y);

}  // namespace detail
