// Where the sdl2 backend puts a console's frame in a larger output area,
// and when that frame leaves bars around it to clear.
#include <gtest/gtest.h>

#include "display/sdl2_placement.h"

namespace {

using vtr::display::covers;
using vtr::display::pixel_scale;
using vtr::display::place;
using vtr::display::Placement;

struct PlaceCase {
  const char* name;
  int width, height;          // the console
  int out_width, out_height;  // the output area, in device pixels
  int scale;                  // device pixels per window unit
  Placement placement;
  SDL_Rect expected;
};

const PlaceCase kPlacements[] = {
    {"top-left", 320, 200, 700, 500, 1, Placement::top_left, {0, 0, 320, 200}},
    {"centred", 320, 200, 700, 500, 1, Placement::centred, {190, 150, 320, 200}},
    // vtr.h's own example: 700 x 200 / 320 = 437.5 rows, rounded.
    {"stretched wide area", 320, 200, 700, 500, 1, Placement::stretched, {0, 31, 700, 438}},
    // 500 x 200 / 320 = 312.5 columns, rounded.
    {"stretched tall area", 200, 320, 700, 500, 1, Placement::stretched, {193, 0, 313, 500}},
    {"stretched same aspect", 320, 200, 640, 400, 1, Placement::stretched, {0, 0, 640, 400}},
    // Stretching ignores the scale: it fills the area in device pixels.
    {"stretched on HiDPI", 320, 200, 1400, 1000, 2, Placement::stretched, {0, 62, 1400, 875}},
    {"top-left on HiDPI", 320, 200, 1400, 1000, 2, Placement::top_left, {0, 0, 640, 400}},
    {"centred on HiDPI", 320, 200, 1400, 1000, 2, Placement::centred, {380, 300, 640, 400}},
    // Twice the console does not fit 500 x 300: one device pixel each.
    {"HiDPI without room for 2x", 320, 200, 500, 300, 2, Placement::centred, {90, 50, 320, 200}},
    // Room for three times, but the display's scale is 2: never more.
    {"no more than the scale", 320, 200, 1000, 700, 2, Placement::top_left, {0, 0, 640, 400}},
    {"console larger, top-left", 640, 480, 320, 200, 1, Placement::top_left, {0, 0, 640, 480}},
    {"console larger, centred", 640, 480, 320, 200, 1, Placement::centred, {-160, -140, 640, 480}},
    {"console larger, stretched", 640, 480, 320, 200, 1, Placement::stretched, {26, 0, 267, 200}},
};

TEST(Placement, PutsTheFrameWhereEachPlacementSays) {
  for (const PlaceCase& c : kPlacements) {
    SCOPED_TRACE(c.name);
    const SDL_Rect at = place(c.width, c.height, c.out_width, c.out_height, c.scale, c.placement);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
    EXPECT_EQ(at.w, c.expected.w);
    EXPECT_EQ(at.h, c.expected.h);
  }
}

struct CoverCase {
  const char* name;
  SDL_Rect rect;
  bool covers;  // of a 700 x 500 area
};

const CoverCase kCovers[] = {
    {"the whole area", {0, 0, 700, 500}, true},
    {"overhanging on every side", {-160, -140, 1020, 780}, true},
    {"bars above and below", {0, 31, 700, 438}, false},
    {"bars left and right", {193, 0, 313, 500}, false},
    {"a bar on the left only", {10, 0, 690, 500}, false},
    {"a bar at the top only", {0, 10, 700, 490}, false},
    {"a bar on the right only", {0, 0, 690, 500}, false},
    {"a bar at the bottom only", {0, 0, 700, 490}, false},
};

TEST(Placement, OnlyAFrameWithNoBarsCoversTheArea) {
  for (const CoverCase& c : kCovers)
    EXPECT_EQ(covers(c.rect, 700, 500), c.covers) << c.name;
}

TEST(Placement, PixelScaleIsWholeDevicePixelsPerUnit) {
  EXPECT_EQ(pixel_scale(640, 640), 1);
  EXPECT_EQ(pixel_scale(640, 1280), 2);
  EXPECT_EQ(pixel_scale(640, 960), 1);   // 1.5: whole pixels only
  EXPECT_EQ(pixel_scale(640, 320), 1);   // never less than one
  EXPECT_EQ(pixel_scale(0, 0), 1);       // a window with no size yet
}

}  // namespace
