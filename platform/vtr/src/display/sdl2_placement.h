// Where a console's frame goes in a larger output area (a resized window,
// a full screen), for the three placements.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "display/display.h"

namespace vtr::display {

// Where a width x height console goes in an out_width x out_height area.
// scale is the display's whole-number pixel ratio: the top-left and
// centred placements show each console pixel as scale x scale device
// pixels, or as fewer (at least one) when the console would not fit, so
// that they stay sharp on HiDPI; a console larger than the area overhangs
// it (centred: on every side). The stretched placement is the largest
// rectangle of the console's aspect that fits, its sides rounded to the
// nearest pixel, centred.
SDL_Rect place(int32_t width, int32_t height, int out_width, int out_height, int scale,
               Placement placement);

// True when rect covers the whole out_width x out_height area, so that
// nothing of it is left to clear around the frame.
bool covers(const SDL_Rect& rect, int out_width, int out_height);

// The display's pixels per window unit, whole (1 except on HiDPI
// displays), from a window's width in units and in pixels.
int pixel_scale(int width, int pixels_wide);

}  // namespace vtr::display
