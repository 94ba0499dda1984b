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

// Removed when the test process ends (libvtr keeps it open till then).
struct RemoveLog {
  ~RemoveLog() { std::remove(kLog.c_str()); }
} remove_log;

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
    if (!probe.connected()) return;
    destroy();
    vtr_format_destroy(format);
  }

  // Destroys the console and its surface, and waits for the window to go.
  void destroy() {
    unsetenv("SDL_RENDER_DRIVER");
    if (surface) vtr_surface_destroy(surface);
    if (console) vtr_console_destroy(console);
    surface = 0;
    console = 0;
    EXPECT_TRUE(eventually([&] { return probe.windows().empty(); })) << "a window outlived its console";
  }

  // Opens a console with these options, SDL_RENDER_DRIVER at driver.
  void open(const char* driver, std::initializer_list<const char*> options, int width = 640,
            int height = 480) {
    if (driver) setenv("SDL_RENDER_DRIVER", driver, 1);
    console = vtr_console_create();
    ASSERT_NE(console, 0u);
    for (const std::string& option :
         {"default width " + std::to_string(width), "default height " + std::to_string(height)})
      ASSERT_EQ(vtr_console_option(console, option.c_str()), 1);
    for (const char* option : options) ASSERT_EQ(vtr_console_option(console, option), 1) << option;
    ASSERT_EQ(vtr_console_open_format(console, "present path test", format, 0), 1);
    window = probe.wait_for_window();
    ASSERT_NE(window, 0u);
    surface = vtr_surface_create(width, height, format);
    ASSERT_NE(surface, 0u);
  }

  // Fills the surface with pixel(x, y) and copies it into the console.
  void draw(uint32_t (*pixel)(int, int)) {
    auto* pixels = static_cast<uint32_t*>(vtr_surface_lock(surface));
    ASSERT_NE(pixels, nullptr);
    const int width = vtr_surface_width(surface), height = vtr_surface_height(surface);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels[y * width + x] = pixel(x, y);
    vtr_surface_unlock(surface);
    ASSERT_EQ(vtr_surface_copy(surface, console), 1);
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
  Window window = 0;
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
    destroy();
  }
}

struct ChoiceCase {
  const char* driver;
  const char* path;
  const char* note;
};

// Xvfb lends no GPU and its OpenGL is Mesa's llvmpipe, which draws in
// software: known without asking OpenGL where this machine has no render
// node, from the GL probe where it has one.
const ChoiceCase kChoices[] = {
    {nullptr, "windowed primary secondary", "note: the console draws in software into the window's own pixels: "},
    {"opengl", "windowed primary secondary",
     "note: the console draws with SDL's opengl renderer: SDL_RENDER_DRIVER asks for \"opengl\""},
    {nullptr, "windowed primary direct", "note: the console writes the window's own pixels"},
};

TEST_F(PresentPath, TheLogSaysWhichPathPresents) {
  for (const ChoiceCase& c : kChoices) {
    SCOPED_TRACE(std::string(c.path) + ", SDL_RENDER_DRIVER " + (c.driver ? c.driver : "unset"));
    open(c.driver, {"enable logging", c.path});
    EXPECT_NE(log_text().find(c.note), std::string::npos) << log_text();
    destroy();
  }
}

// The window's pixels do not outlive a resize, and a window smaller than
// the console cannot hold its frame: the frame copied once must come back
// whole when the window grows again, with no copy in between.
TEST_F(PresentPath, FrameCopiedOnceOutlivesTheWindowShrinkingAndGrowing) {
  constexpr int kWidth = 100, kHeight = 50;
  const auto pattern = [](int x, int y) -> uint32_t { return (x * 2) << 16 | (y * 4) << 8 | 0x40; };
  for (const char* path : {"windowed primary direct", "windowed primary secondary"}) {
    SCOPED_TRACE(path);
    open(nullptr, {path, "resizable window", "center nearest"}, kWidth, kHeight);
    draw(pattern);
    for (const auto& size : {std::pair{60, 30}, std::pair{300, 200}}) {
      probe.resize(window, size.first, size.second);
      ASSERT_TRUE(eventually([&] {
        vtr_console_update(console);
        return probe.geometry(window).width == size.first;
      }));
    }
    const ScreenRect place = probe.geometry(window);
    const ScreenRect frame{place.x + 100, place.y + 75, kWidth, kHeight};
    std::vector<uint32_t> seen;
    EXPECT_TRUE(eventually([&] {
      vtr_console_update(console);
      seen = probe.pixels(frame);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          if (seen.at(static_cast<size_t>(y) * kWidth + x) != pattern(x, y)) return false;
      return true;
    }));
    EXPECT_EQ(probe.pixel(place.x, place.y), 0u) << "the border is black";
    destroy();
  }
}

}  // namespace
