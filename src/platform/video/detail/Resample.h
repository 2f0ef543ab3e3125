// Scaling of picture copies for the picture list. Platform-internal: includes SDL.
#pragma once

#include <SDL.h>

// A Width × Height copy of Source (a 32-bit surface) in Source's layout, opaque; each direction
// on its own. Shrinking, a target pixel is the average of the source area it covers, weighted by
// how much of each source pixel lies under it, so that thin strokes of a caption fade instead of
// dropping out at small cells. Enlarging, a target pixel blends the two source pixels nearest its
// centre, so that the small digits grow smooth edges instead of steps; the picture's own edges
// are not blended with anything outside it, so squares drawn side by side stay crisp where they
// meet. nullptr when a side is below 1.
SDL_Surface* ResampleSurface(SDL_Surface* Source, int Width, int Height);
