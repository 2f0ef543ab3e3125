// Scaling of picture copies for the picture list. Platform-internal: includes SDL.
#pragma once

#include <SDL.h>

// A Width × Height copy of Source (a 32-bit surface) in Source's layout, opaque. Every target
// pixel is the average of the source area it covers, weighted by how much of each source pixel
// lies under it: shrinking smooths (captions stay legible at small cells), and enlarging keeps
// the pixels sharp with at most one blended pixel at each seam. nullptr when a side is below 1.
SDL_Surface* ResampleSurface(SDL_Surface* Source, int Width, int Height);
