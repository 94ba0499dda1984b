// Full screens on a display with real modes and rates (Xorg's dummy driver,
// desktop 1920x1080 at 59.96 Hz): the mode a console takes, and the desktop
// mode coming back however the console or the program ends.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool...) would break its headers.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console_fixture.h"
#include "desk.h"
#include "reported_errors.h"
#include "screen_state.h"
#include "vtr.h"
#include "x11_probe.h"

namespace {

using namespace std::chrono_literals;

class FullScreen : public ConsoleFixture {
 protected:
  void SetUp() override {
    if (!is_desktop(screen_mode())) GTEST_SKIP() << "needs the 1920x1080 dummy display";
    reported().clear();
    vtr_set_error_handler(record_error);
    ConsoleFixture::SetUp();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    ConsoleFixture::TearDown();
    vtr_set_error_handler(nullptr);
    EXPECT_TRUE(eventually([] { return is_desktop(screen_mode()); })) << "desktop mode not back";
    EXPECT_TRUE(eventually([] { return guards().empty(); })) << "a guard outlived its full screen";
  }

  bool open_fullscreen(int width, int height, const char* frequency = nullptr) {
    option("fullscreen output");
    option("default width " + std::to_string(width));
    option("default height " + std::to_string(height));
    if (frequency) option(std::string("frequency ") + frequency);
    return vtr_console_open_format(console, "full screen test", format, 0) == 1 &&
           vtr_console_update(console) == 1;
  }
  void option(const std::string& text) { ASSERT_EQ(vtr_console_option(console, text.c_str()), 1); }
};

struct ModeCase {
  int width, height;
  const char* frequency;  // nullptr: not sent
  int mode_width, mode_height;
  double hertz;
};

// The smallest mode that holds the console, at the rate nearest "frequency",
// or nearest the desktop's 59.96 Hz when it was not sent.
const ModeCase kModeCases[] = {
    {640, 480, nullptr, 640, 480, 59.94},  {640, 480, "75", 640, 480, 75.0},
    {640, 480, "1000", 640, 480, 85.01},   {320, 200, "85", 640, 350, 85.08},
    {700, 500, "72", 800, 600, 72.19},     {1024, 768, "70", 1024, 768, 70.07},
    {1280, 960, nullptr, 1280, 960, 60.0}, {1281, 960, nullptr, 1400, 1050, 59.98},
};

TEST_F(FullScreen, TakesTheSmallestModeThatHoldsItAtTheNearestRate) {
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 (c.frequency ? c.frequency : "the desktop's rate"));
    // A fresh console each time: a "frequency" once sent stays.
    vtr_console_destroy(console);
    console = vtr_console_create();
    ASSERT_TRUE(open_fullscreen(c.width, c.height, c.frequency)) << reported().back();
    const ScreenMode mode = screen_mode();
    EXPECT_EQ(mode.width, c.mode_width);
    EXPECT_EQ(mode.height, c.mode_height);
    EXPECT_NEAR(mode.hertz, c.hertz, 0.05);
    EXPECT_EQ(guards().size(), 1u) << "one guard while the mode is changed";
    vtr_console_close(console);
    EXPECT_TRUE(eventually([] { return is_desktop(screen_mode()); }));
  }
}

TEST_F(FullScreen, LargerThanEveryModeDoesNotOpenAndLeavesTheDesktopAlone) {
  EXPECT_FALSE(open_fullscreen(4000, 3000));
  ASSERT_FALSE(reported().empty());
  EXPECT_NE(reported().front().find("no mode of 4000x3000 or larger"), std::string::npos)
      << reported().front();
  EXPECT_TRUE(is_desktop(screen_mode()));
  EXPECT_TRUE(children().empty()) << "no guard for a mode that never changed";
}

TEST_F(FullScreen, TheDesktopsOwnModeNeedsNoGuard) {
  ASSERT_TRUE(open_fullscreen(1920, 1080));
  EXPECT_TRUE(is_desktop(screen_mode()));
  EXPECT_TRUE(children().empty());
}

// The ways a console ends inside the program; each gives the mode back and
// dismisses the guard.
struct Ending {
  const char* name;
  std::function<void(vtr_console&, vtr_format)> end;
};

const Ending kEndings[] = {
    {"close", [](vtr_console& c, vtr_format) { vtr_console_close(c); }},
    {"reopen windowed",
     [](vtr_console& c, vtr_format f) {
       vtr_console_option(c, "windowed output");
       vtr_console_open_format(c, "windowed", f, 0);
     }},
    {"destroy",
     [](vtr_console& c, vtr_format) {
       vtr_console_destroy(c);
       c = 0;
     }},
};

TEST_F(FullScreen, CloseReopenAndDestroyGiveTheDesktopBack) {
  for (const Ending& ending : kEndings) {
    SCOPED_TRACE(ending.name);
    if (!console) console = vtr_console_create();
    ASSERT_TRUE(open_fullscreen(800, 600));
    ASSERT_EQ(screen_mode().width, 800);
    ending.end(console, format);
    EXPECT_TRUE(eventually([] { return is_desktop(screen_mode()); }));
    EXPECT_TRUE(eventually([] { return guards().empty(); }));
  }
}

// A clean close (a key ends the run, the program reopens the console
// windowed or destroys it) used to give the display the desktop mode SDL
// saw when the program started (1920x1080), not the one the user had set
// since (here 1280x960), which the guard would have restored.
TEST_F(FullScreen, ClosingGivesBackTheModeOfWhenItOpenedNotOfWhenTheProgramStarted) {
  ASSERT_TRUE(set_mode(1280, 960));
  for (const Ending& ending : kEndings) {
    SCOPED_TRACE(ending.name);
    if (!console) console = vtr_console_create();
    ASSERT_TRUE(open_fullscreen(640, 480));
    EXPECT_TRUE(is_mode(screen_mode(), 640, 480));
    ending.end(console, format);
    EXPECT_TRUE(is_mode(screen_mode(), 1280, 960)) << "the mode is back when the call returns";
    EXPECT_TRUE(eventually([] { return guards().empty(); }));
  }
  EXPECT_TRUE(set_mode(1920, 1080));
}

TEST_F(FullScreen, ASecondFullScreenKeepsOneGuardAndTheFirstDesktop) {
  ASSERT_TRUE(open_fullscreen(800, 600));
  const std::vector<pid_t> first = guards();
  ASSERT_TRUE(open_fullscreen(1024, 768));
  EXPECT_EQ(screen_mode().width, 1024);
  EXPECT_EQ(guards().size(), 1u);
  vtr_console second = vtr_console_create();
  vtr_console_option(second, "fullscreen output");
  vtr_console_option(second, "default width 640");
  vtr_console_option(second, "default height 480");
  ASSERT_EQ(vtr_console_open_format(second, "second", format, 0), 1);
  EXPECT_EQ(guards().size(), 1u) << "one guard serves both full screens";
  vtr_console_destroy(second);
  EXPECT_EQ(guards().size(), 1u) << "the first full screen is still up";
}

// Between runs: the program's last frame shown, its other window shown
// again (it takes the focus), and the console's events handled only through
// the event source. The full screen steps aside: the desktop mode comes
// back and the other window is on top, with the console still open; when
// the user switches back to it, it is a full screen in its mode again,
// showing its last frame.
TEST_F(FullScreen, StepsAsideBetweenRunsWhenTheUserSwitchesAwayAndComesBackInItsMode) {
  X11Probe probe;
  ASSERT_TRUE(open_fullscreen(800, 600));
  const Window window = probe.wait_for_window();
  ASSERT_NE(window, 0u);
  const vtr_surface surface = vtr_surface_create(800, 600, format);
  auto* pixels = static_cast<uint32_t*>(vtr_surface_lock(surface));
  std::fill(pixels, pixels + 800 * 600, 0x3366CCu);
  vtr_surface_unlock(surface);
  for (int frame = 0; frame < 10; ++frame) {
    vtr_surface_copy(surface, console);
    vtr_console_update(console);
  }
  ASSERT_EQ(screen_mode().width, 800);

  Desk desk;
  desk.show_other_window();
  EXPECT_TRUE(serving_until([] { return is_desktop(screen_mode()); }, 3s))
      << "the desktop mode is not back 3 s after the user switched away";
  EXPECT_TRUE(serving_until([&] { return desk.top_shown() == desk.other(); }, 3s))
      << "the other window is not on top";
  EXPECT_FALSE(desk.shown(window)) << "the full screen is still shown";
  EXPECT_EQ(vtr_console_width(console), 800) << "the console closed";

  probe.restore(window);
  EXPECT_TRUE(serving_until([&] { return screen_mode().width == 800 && desk.shown(window); }))
      << "the full screen did not come back in its mode";
  EXPECT_TRUE(serving_until([&] { return probe.pixel(400, 300) == 0x3366CC; }))
      << "the full screen lost its last frame";
  EXPECT_TRUE(reported().empty()) << reported().front();
  vtr_surface_destroy(surface);
}

}  // namespace
