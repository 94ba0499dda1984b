// How an sdl2 console presents, on a real X display: which renderer draws
// it on this machine, and that "synchronized update" keeps the display's
// pace on every path while "unsynchronized update" does not wait for it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "vtr.h"
#include "x11_probe.h"

namespace {

using namespace std::chrono_literals;

// The log that the notes go to, one per test process; set before libvtr
// first looks at VTR_LOG.
const std::string kLog = "/tmp/present_path_test." + std::to_string(getpid()) + ".log";
[[maybe_unused]] const bool log_set = setenv("VTR_LOG", kLog.c_str(), 1) == 0;

std::string log_text() {
  std::ifstream in(kLog);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Renderer drivers as a user sets them; nullptr leaves SDL_RENDER_DRIVER unset.
class PresentPath : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!probe.connected()) GTEST_SKIP() << "needs an X display";
    unsetenv("VTR_DISPLAY");
    unsetenv("SDL_RENDER_DRIVER");
    format = vtr_format_create_direct(32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
  }

  void TearDown() override {
    unsetenv("SDL_RENDER_DRIVER");
    vtr_surface_destroy(surface);
    vtr_format_destroy(format);
    if (console) vtr_console_destroy(console);
    std::remove(kLog.c_str());
  }

  // Opens a 640x480 console with these options, SDL_RENDER_DRIVER at driver.
  void open(const char* driver, std::initializer_list<const char*> options) {
    if (driver) setenv("SDL_RENDER_DRIVER", driver, 1);
    console = vtr_console_create();
    ASSERT_NE(console, 0u);
    for (const char* option : {"default width 640", "default height 480"})
      ASSERT_EQ(vtr_console_option(console, option), 1);
    for (const char* option : options) ASSERT_EQ(vtr_console_option(console, option), 1) << option;
    ASSERT_EQ(vtr_console_open_format(console, "present path test", format, 0), 1);
    ASSERT_NE(probe.wait_for_window(), 0u);
    surface = vtr_surface_create(640, 480, format);
    ASSERT_NE(surface, 0u);
  }

  std::chrono::steady_clock::duration sixty_frames() {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 60; ++i) {
      EXPECT_EQ(vtr_surface_copy(surface, console), 1);
      EXPECT_EQ(vtr_console_update(console), 1);
    }
    return std::chrono::steady_clock::now() - start;
  }

  X11Probe probe;
  vtr_format format = 0;
  vtr_console console = 0;
  vtr_surface surface = 0;
};

struct PaceCase {
  const char* name;
  const char* driver;
  const char* path;
};

const PaceCase kPaces[] = {
    {"software renderer", nullptr, "windowed primary secondary"},
    {"OpenGL renderer", "opengl", "windowed primary secondary"},
    {"window surface", nullptr, "windowed primary direct"},
    {"full screen, software renderer", nullptr, "fullscreen primary secondary"},
};

// At 60 Hz (Xvfb's rate is unknown to SDL: the default holds), 60 frames
// last a second; the bound leaves room for a clock that runs a little fast.
TEST_F(PresentPath, SynchronizedUpdatesKeepTheDisplaysPaceOnEveryPath) {
  for (const PaceCase& c : kPaces) {
    SCOPED_TRACE(c.name);
    const bool fullscreen = std::string(c.path).rfind("fullscreen", 0) == 0;
    open(c.driver, {c.path, fullscreen ? "fullscreen output" : "windowed output",
                    "synchronized update"});
    EXPECT_GE(sixty_frames(), 800ms);
    // The same console, unsynchronised: the time is for the record only,
    // since a loaded machine can make any frame slow.
    ASSERT_EQ(vtr_console_option(console, "unsynchronized update"), 1);
    ASSERT_EQ(vtr_console_open_format(console, "present path test", format, 0), 1);
    RecordProperty(std::string(c.name) + ": 60 unsynchronized updates, ms",
                   std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      sixty_frames()).count()));
    vtr_console_destroy(console);
    console = 0;
    EXPECT_TRUE(eventually([&] { return probe.windows().empty(); }));
    vtr_surface_destroy(surface);
    surface = 0;
    unsetenv("SDL_RENDER_DRIVER");
  }
}

struct ChoiceCase {
  const char* driver;
  const char* path;
  const char* note;
};

// Xvfb's OpenGL is Mesa's llvmpipe, which draws in software.
const ChoiceCase kChoices[] = {
    {nullptr, "windowed primary secondary",
     "note: the console draws with SDL's software renderer: OpenGL here is llvmpipe"},
    {"opengl", "windowed primary secondary",
     "note: the console draws with SDL's opengl renderer: SDL_RENDER_DRIVER asks for \"opengl\""},
    {nullptr, "windowed primary direct", "note: the console writes the window's own pixels"},
};

TEST_F(PresentPath, TheLogSaysWhichPathPresents) {
  for (const ChoiceCase& c : kChoices) {
    SCOPED_TRACE(std::string(c.path) + ", SDL_RENDER_DRIVER " + (c.driver ? c.driver : "unset"));
    open(c.driver, {"enable logging", c.path});
    EXPECT_NE(log_text().find(c.note), std::string::npos) << log_text();
    vtr_console_destroy(console);
    console = 0;
    vtr_surface_destroy(surface);
    surface = 0;
    unsetenv("SDL_RENDER_DRIVER");
  }
}

}  // namespace
