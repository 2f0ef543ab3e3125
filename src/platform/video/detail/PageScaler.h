// Showing a page of the full-screen display mode on a monitor that keeps its own, larger mode:
// where the page lies, how a point maps back, which parts of a page changed, and the scaled copy.
// Platform-internal: includes SDL.
#pragma once

#include <SDL.h>

#include <vector>

// Where a page lies on the output. Whole factors give square pixels; they are used while they
// keep at least four fifths of the largest picture that fits, so 640 x 480 on 1920 x 1080 is
// shown at 2 (1280 x 960) rather than smeared at 2.25. Otherwise the page is fitted, its
// proportion kept, and each page pixel becomes a block of about the same size with blended
// edges (see ScalePageArea).
struct TPagePlacement {
  SDL_Rect Shown{0, 0, 0, 0};  // in output pixels, centred
  int Factor = 0;              // the whole factor, or 0 when fitted
};

TPagePlacement PlacePage(int OutputWidth, int OutputHeight, int PageWidth, int PageHeight);

// The page pixel under an output point; false on the margins around the picture.
bool OutputToPage(const TPagePlacement& Placement, int PageWidth, int PageHeight, int X, int Y, int& PageX, int& PageY);

// The rectangles of page pixels where two pages of one size and layout differ, a few rows at a
// time; empty when they are the same. Adjacent bands whose columns overlap are joined.
std::vector<SDL_Rect> ChangedAreas(SDL_Surface* Page, SDL_Surface* Before);

// Copies Area (page pixels) of Page, scaled by Placement, into Output, and returns the output
// rectangle it wrote. Page and Output are 32-bit surfaces of the same layout.
// Fitted scaling is an area filter: an output pixel takes the page pixels its footprint covers,
// weighted by how much of it each covers, so edges are one pixel wide and the rest stays crisp.
SDL_Rect ScalePageArea(SDL_Surface* Page, const SDL_Rect& Area, SDL_Surface* Output, const TPagePlacement& Placement);
