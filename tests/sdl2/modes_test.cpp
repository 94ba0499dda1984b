// The modes the sdl2 backend offers from SDL's list, and the mode a full
// screen takes.
#include <gtest/gtest.h>

#include <vector>

#include "display/sdl2_modes.h"

namespace {

using vtr::display::changes_desktop;
using vtr::display::fullscreen_mode;
using vtr::display::Mode;
using vtr::display::offered_modes;

// Unless a format is given, modes differ only in size and rate, and all have the depth that SDL
// counts as 24 bits.
SDL_DisplayMode sdl_mode(int w, int h, int hz, Uint32 format = SDL_PIXELFORMAT_RGB888) {
  return {format, w, h, hz, nullptr};
}

// An Xorg-like list, in no particular order, with rates repeated per size.
const std::vector<SDL_DisplayMode> kDisplay = {
    sdl_mode(640, 480, 60),   sdl_mode(1024, 768, 60),  sdl_mode(640, 480, 85),
    sdl_mode(800, 600, 75),   sdl_mode(1024, 768, 85),  sdl_mode(640, 480, 72),
    sdl_mode(1920, 1080, 60), sdl_mode(800, 600, 60),   sdl_mode(1280, 960, 60),
    sdl_mode(960, 1280, 60),  sdl_mode(640, 480, 60, SDL_PIXELFORMAT_RGB565),
};

// The three 640x480 entries of 24 bits (60, 85 and 72 Hz) fold into one at 85, while the RGB565
// entry stays apart at 60 because its depth differs. 960x1280 is expected before 1024x768, so
// sorting by width alone would fail; sorting by height alone would too, as it would put 960x1280
// ahead of 1920x1080.
TEST(SdlModes, OffersEachSizeAndDepthOnceLargestFirstAtItsFastestRate) {
  const std::vector<Mode> offered = offered_modes(kDisplay);
  // SDL counts the bits a pixel shows: 24 for a 32-bit XRGB pixel.
  const std::vector<Mode> expected = {
      {1920, 1080, 24, 60}, {1280, 960, 24, 60}, {960, 1280, 24, 60}, {1024, 768, 24, 85},
      {800, 600, 24, 75},   {640, 480, 24, 85},  {640, 480, 16, 60},
  };
  // A shorter result must end the test here, or the loop would index past its end.
  ASSERT_EQ(offered.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(offered[i].width, expected[i].width);
    EXPECT_EQ(offered[i].height, expected[i].height);
    EXPECT_EQ(offered[i].bits, expected[i].bits);
    EXPECT_EQ(offered[i].refresh, expected[i].refresh);
  }
}

// The first three numbers are what the console asks for; a frequency of 0 asks for no rate in
// particular.
struct FullScreenCase {
  const char* name;
  int width, height, frequency;
  int desktop_hz;  // 0: the desktop mode is not known
  int w, h, hz;    // the mode taken
};

// For 700x500, 640x480 is too small and 800x600 is the next size up, whose rates are 75 and 60.
// For 70 Hz, 72 is 2 away, 60 is 10 and 85 is 15. The 900x1200 console fits only 960x1280:
// 1920x1080 has more pixels but too few rows.
const FullScreenCase kFullScreens[] = {
    {"an exact size", 800, 600, 75, 60, 800, 600, 75},
    {"the smallest that holds it", 700, 500, 60, 60, 800, 600, 60},
    {"the nearest rate", 640, 480, 70, 60, 640, 480, 72},
    {"the desktop's rate when none is asked", 640, 480, 0, 85, 640, 480, 85},
    {"the first of the slowest with no desktop", 640, 480, 0, 0, 640, 480, 60},
    {"a tall console takes the tall mode", 900, 1200, 60, 60, 960, 1280, 60},
};

TEST(SdlModes, FullScreenTakesTheSmallestModeThatHoldsItAtTheNearestRate) {
  for (const FullScreenCase& c : kFullScreens) {
    SCOPED_TRACE(c.name);
    // Wrapping the mode in an optional gives both branches a common type with nullopt.
    const std::optional<SDL_DisplayMode> desktop =
        c.desktop_hz ? std::optional(sdl_mode(1920, 1080, c.desktop_hz)) : std::nullopt;
    const std::optional<SDL_DisplayMode> mode =
        fullscreen_mode(kDisplay, desktop, c.width, c.height, c.frequency);
    ASSERT_TRUE(mode.has_value());
    EXPECT_EQ(mode->w, c.w);
    EXPECT_EQ(mode->h, c.h);
    EXPECT_EQ(mode->refresh_rate, c.hz);
  }
}

TEST(SdlModes, NoModeHoldsAConsoleLargerThanEveryMode) {
  // One column wider than the widest mode, though its height fits; the next line asks for one row
  // more than the tallest mode has.
  EXPECT_FALSE(fullscreen_mode(kDisplay, sdl_mode(1920, 1080, 60), 1921, 1080, 0));
  EXPECT_FALSE(fullscreen_mode(kDisplay, sdl_mode(1920, 1080, 60), 1280, 1281, 0));
  // An empty mode list gives no mode, even for a 1x1 console.
  EXPECT_FALSE(fullscreen_mode({}, std::nullopt, 1, 1, 0));
}

TEST(SdlModes, OnlyTheDesktopsOwnModeLeavesTheDisplayAlone) {
  const SDL_DisplayMode desktop = sdl_mode(1920, 1080, 60);
  EXPECT_FALSE(changes_desktop(sdl_mode(1920, 1080, 60), desktop));
  // This and the next two differ from the desktop in one value each: rate, width, then height.
  // Each alone must count as a change.
  EXPECT_TRUE(changes_desktop(sdl_mode(1920, 1080, 50), desktop));
  EXPECT_TRUE(changes_desktop(sdl_mode(1280, 1080, 60), desktop));
  EXPECT_TRUE(changes_desktop(sdl_mode(1920, 960, 60), desktop));
  EXPECT_TRUE(changes_desktop(desktop, std::nullopt));  // not known: assume it does
}

}  // namespace
