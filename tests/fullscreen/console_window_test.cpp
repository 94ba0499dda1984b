// A console's window among the program's other windows, under a window
// manager: it gets the keyboard focus after opening even when the program
// shows another window just after it, a full screen stays on top, and
// "default window position" leaves the placing to the window manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console_fixture.h"
#include "desk.h"
#include "vtr.h"
#include "x11_probe.h"

namespace {

constexpr const char* kTitle = "console window test";

class ConsoleWindow : public ConsoleFixture {
 protected:
  void SetUp() override {
    if (!probe.connected()) GTEST_SKIP() << "needs an X display";
    ConsoleFixture::SetUp();
  }

  void open(std::initializer_list<const char*> options) {
    for (const char* option : options) ASSERT_EQ(vtr_console_option(console, option), 1) << option;
    ASSERT_EQ(vtr_console_open_format(console, kTitle, format, 0), 1);
    window = probe.wait_for_window();
    ASSERT_NE(window, 0u);
  }

  // Updates the console (a frame loop) until test holds or 5 s pass.
  bool updating_until(const std::function<bool()>& test) {
    return eventually([&] {
      vtr_console_update(console);
      return test();
    });
  }

  X11Probe probe;
  Window window = 0;
};

TEST_F(ConsoleWindow, TakesTheKeysFromAWindowShownJustAfterIt) {
  for (const char* output : {"windowed output", "fullscreen output"}) {
    SCOPED_TRACE(output);
    Desk desk;
    open({output});
    desk.show_other_window();
    // Once the window manager has shown the other window (and given it the
    // focus), the console has the keyboard focus.
    EXPECT_TRUE(updating_until([&] { return desk.other_shown() && desk.focus() == window; }))
        << "the window shown after the console kept the focus";
    // A key typed at the focused window, with no click on the console.
    ASSERT_EQ(std::system("xdotool key q"), 0);
    EXPECT_TRUE(updating_until([&] { return vtr_console_key(console) != 0; }));
    EXPECT_EQ(vtr_console_read(console), 'q');
    if (std::string(output) == "fullscreen output") {
      EXPECT_EQ(desk.top(), window) << "the full screen is not the top window";
    }
    vtr_console_close(console);
  }
}

// With the program's window in the middle of the screen, the window
// manager puts the console where it does not cover that window.
TEST_F(ConsoleWindow, DefaultPositionIsTheWindowManagersNotTheCentre) {
  Desk desk;
  desk.show_other_window(810, 420);
  open({"center window", "default width 320", "default height 200"});
  const ScreenRect screen = probe.screen();
  const ScreenRect centred = probe.geometry(window);
  // The window manager may move a window down by its title bar.
  EXPECT_NEAR(centred.x, (screen.width - 320) / 2, 2);
  EXPECT_NEAR(centred.y, (screen.height - 200) / 2, 40);
  vtr_console_close(console);
  open({"default window position"});
  const ScreenRect placed = probe.geometry(window);
  EXPECT_TRUE(placed.x != centred.x || placed.y != centred.y)
      << "placed at the centre: " << placed.x << "," << placed.y;
}

}  // namespace
