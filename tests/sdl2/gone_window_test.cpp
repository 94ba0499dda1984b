// A console whose X window another client destroyed, as a stray tool or a
// misbehaving window manager can: the program hears of it once, as an
// error and a close request, its presents on it and its close come back,
// and the display is left as it was.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
// After the test framework: the X headers define None and Bool.
#include <SDL_syswm.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "reported_errors.h"
#include "serving.h"
#include "vtr.h"
#include "x11_probe.h"

namespace {

using namespace std::chrono_literals;

// Ends the test process with a message when the calls it watches have not
// come back in time, so that a hang fails the test instead of holding the
// suite until its timeout.
class Watchdog {
 public:
  Watchdog(const char* what, std::chrono::seconds limit)
      : thread_([this, what, limit] {
          std::unique_lock<std::mutex> lock(lock_);
          if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
            std::fprintf(stderr, "%s did not come back within %lld s\n", what,
                         static_cast<long long>(limit.count()));
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      const std::lock_guard<std::mutex> lock(lock_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex lock_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

// As a program's own X error handler does: SDL's requests on the destroyed
// window fail, and Xlib's default handler would end the process.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// SDL's connection to the X server, which its windows share.
Display* sdl_display() {
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
      return info.info.x11.display;
  }
  return nullptr;
}

struct GoneCase {
  const char* name;
  std::vector<std::string> options;
};

const GoneCase kGoneCases[] = {
    {"a window on the direct path", {"windowed primary direct"}},
    {"a window on the secondary path", {"windowed primary secondary"}},
    {"a full screen", {"fullscreen output", "fullscreen primary secondary"}},
};

// Another X client, as the one that destroys the console's window; the
// program's error handlers; a 32-bit format for the consoles. The test
// skips without an X display.
class Sdl2GoneWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (!probe.connected()) GTEST_SKIP() << "needs an X display";
    other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    unsetenv("VTR_DISPLAY");
    reported().clear();
    vtr_set_error_handler(record_error);
    previous_ = XSetErrorHandler(ignore_x_error);
    format = vtr_format_create_direct(32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
  }

  void TearDown() override {
    if (!other) return;
    vtr_format_destroy(format);
    vtr_set_error_handler(nullptr);
    XSetErrorHandler(previous_);
    XCloseDisplay(other);
    EXPECT_TRUE(reported().empty()) << reported().front();
  }

  X11Probe probe;
  Display* other = nullptr;
  vtr_format format = 0;

 private:
  XErrorHandler previous_ = nullptr;
};

TEST_F(Sdl2GoneWindow, ConsoleWhoseWindowWasDestroyedClosesAndTheProgramGoesOn) {
  const vtr_surface surface = vtr_surface_create(160, 100, format);
  for (const GoneCase& c : kGoneCases) {
    SCOPED_TRACE(c.name);
    const vtr_console console = vtr_console_create();
    ASSERT_NE(console, 0u);
    for (const std::string& option : c.options)
      ASSERT_EQ(vtr_console_option(console, option.c_str()), 1) << option;
    ASSERT_EQ(vtr_console_option(console, "default width 160"), 1);
    ASSERT_EQ(vtr_console_option(console, "default height 100"), 1);
    ASSERT_EQ(vtr_console_open_format(console, "gone window test", format, 0), 1);
    const Window window = probe.wait_for_window();
    ASSERT_NE(window, 0u);
    ASSERT_EQ(vtr_surface_copy(surface, console), 1);
    vtr_console_update(console);

    XDestroyWindow(other, window);
    XSync(other, False);
    EXPECT_TRUE(eventually([&] { return probe.windows().empty(); }));
    {
      const Watchdog watchdog("presents and the close of the console", 30s);
      // The first handling that finds the window gone says so, once; the
      // presents and pumps to it come back.
      int32_t key = 0;
      for (int i = 0; i < 3; ++i) {
        vtr_surface_copy(surface, console);
        vtr_console_update(console);
        key = vtr_console_key(console);
      }
      EXPECT_EQ(key, VTR_KEY_CLOSE) << "the program is not told to end its run";
      ASSERT_EQ(reported().size(), 1u);
      EXPECT_TRUE(reported()[0].ends_with(": its window was destroyed by another program"))
          << reported()[0];
      reported().clear();
      // Whatever the destroy sent SDL's connection is in and taken by a
      // pump before the close, as in a program that runs on a while: then
      // nothing about the window comes any more.
      Display* sdl = sdl_display();
      ASSERT_NE(sdl, nullptr);
      XSync(sdl, False);
      vtr_console_key(console);
      vtr_console_close(console);
      vtr_console_destroy(console);
    }
    // The program can open a console again, on the desktop mode.
    const vtr_console again = vtr_console_create();
    ASSERT_EQ(vtr_console_option(again, "default width 160"), 1);
    ASSERT_EQ(vtr_console_option(again, "default height 100"), 1);
    ASSERT_EQ(vtr_console_open_format(again, "gone window test", format, 0), 1);
    EXPECT_NE(probe.wait_for_window(), 0u);
    SDL_DisplayMode desktop{}, now{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &now), 0) << SDL_GetError();
    EXPECT_EQ(now.w, desktop.w);
    EXPECT_EQ(now.h, desktop.h);
    vtr_console_destroy(again);
    EXPECT_TRUE(eventually([&] { return probe.windows().empty(); }));
  }
  vtr_surface_destroy(surface);
}

// A 160x100 console of format with that title, opened and shown once.
vtr_console shown_console(const char* title, vtr_format format) {
  const vtr_console console = vtr_console_create();
  EXPECT_EQ(vtr_console_option(console, "unsynchronized update"), 1);
  EXPECT_EQ(vtr_console_option(console, "default width 160"), 1);
  EXPECT_EQ(vtr_console_option(console, "default height 100"), 1);
  EXPECT_EQ(vtr_console_open_format(console, title, format, 0), 1);
  EXPECT_EQ(vtr_console_update(console), 1);
  return console;
}

// The consoles' windows share SDL's X connection, which outlives a window
// that another client destroyed: the event source goes on watching it, so
// that the program's loop still serves the other consoles between updates
// (the close box of one left alone wakes it and closes that console).
TEST_F(Sdl2GoneWindow, TheOtherConsolesAreStillServedBetweenUpdates) {
  const vtr_console lost = shown_console("gone window test: lost", format);
  const vtr_console kept = shown_console("gone window test: kept", format);
  const Window lost_window = probe.wait_for_titled("gone window test: lost");
  const Window kept_window = probe.wait_for_titled("gone window test: kept");
  ASSERT_NE(lost_window, 0u);
  ASSERT_NE(kept_window, 0u);

  XDestroyWindow(other, lost_window);
  XSync(other, False);
  // The run on the lost console ends at its close request, and the program
  // closes it.
  EXPECT_TRUE(eventually([&] {
    vtr_console_update(lost);
    return vtr_console_key(lost) == VTR_KEY_CLOSE;
  }));
  vtr_console_close(lost);
  ASSERT_EQ(reported().size(), 1u);
  reported().clear();

  // The kept console's last update, then its program leaves it alone.
  vtr_console_update(kept);
  serving_until([] { return false; }, 600ms);
  probe.request_close(kept_window);
  pollfd source{vtr_event_fd(), POLLIN, 0};
  EXPECT_EQ(poll(&source, 1, 5000), 1) << "the close box does not wake the program's loop";
  EXPECT_TRUE(serving_until([&] { return probe.windows().empty(); }))
      << "the close box between runs left the window up";
  vtr_console_destroy(kept);
  vtr_console_destroy(lost);
}

}  // namespace
