// A console's window among the program's other windows, under a window
// manager: it gets the keyboard focus after opening even when the program
// shows another window just after it, a full screen stays on top, and
// "default window position" leaves the placing to the window manager.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "console_fixture.h"
#include "vtr.h"
#include "x11_probe.h"
// After the probe's Xlib: the atoms.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

constexpr const char* kTitle = "console window test";

// The window manager's view of the screen, and a window of the program's
// own that it shows just after the console (as the animation window is).
class Desk {
 public:
  Desk() : display_(XOpenDisplay(nullptr)) {}
  ~Desk() {
    if (other_) XDestroyWindow(display_, other_);
    XCloseDisplay(display_);
  }

  void show_other_window(int x = 100, int y = 100) {
    other_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, 300, 240, 0, 0,
                                 0xC0C0C0);
    // At the place asked, like the program's forms.
    XSizeHints hints{};
    hints.flags = USPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(display_, other_, &hints);
    // One of the program's windows, as its forms say.
    const unsigned long pid = getpid();
    XChangeProperty(display_, other_, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XStoreName(display_, other_, "other window");
    XMapRaised(display_, other_);
    XFlush(display_);
  }

  bool other_shown() const {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, other_, &attributes) &&
           attributes.map_state == IsViewable;
  }
  // The window with the keyboard focus.
  Window focus() const {
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(display_, &focused, &revert);
    return focused;
  }
  // The top of the window manager's stacking order.
  Window top() const { return root_property("_NET_CLIENT_LIST_STACKING", true).value_or(0); }

 private:
  std::optional<Window> root_property(const char* name, bool last = false) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, DefaultRootWindow(display_),
                           XInternAtom(display_, name, False), 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) != Success || !data)
      return std::nullopt;
    std::optional<Window> window;
    if (count > 0) window = reinterpret_cast<unsigned long*>(data)[last ? count - 1 : 0];
    XFree(data);
    return window;
  }

  Display* display_;
  Window other_ = 0;
};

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
