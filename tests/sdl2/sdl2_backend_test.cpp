/*
 * Drives the SDL2 backend through the Backend interface itself, with no console above it, and
 * judges it by what X11Probe finds on the X display. The fixture makes a new backend for each
 * test; a test fills in an OpenRequest, opens it, presents a Picture and pumps events into a
 * Recorder, whose lists it then checks. Windows, pixels and keys arrive some time after the call
 * that causes them, so such checks poll with eventually().
 */
#include <gtest/gtest.h>

#include <cstring>

#include "display/display.h"
#include "vtr.h"
#include "x11_probe.h"

namespace vtr::display {
std::unique_ptr<Backend> make_sdl2_backend(std::string& error);
}

using namespace vtr;
using namespace vtr::display;

namespace {

struct Recorder : Events {
  std::vector<int32_t> keys;
  int closes = 0;
  std::vector<std::string> problems;
  void key_pressed(int32_t code) override { keys.push_back(code); }
  void close_requested() override { ++closes; }
  void problem(const std::string& message) override { problems.push_back(message); }
};

struct Picture {
  int32_t width, height;
  PixelLayout layout;
  std::vector<uint8_t> bytes;
  Picture(int32_t w, int32_t h, PixelLayout l)
      : width(w), height(h), layout(l), bytes(static_cast<size_t>(w) * h * l.bytes()) {}
  // Copies the first layout.bytes() bytes of value as memory holds them, with no range check on x
  // and y. In a 64-wide picture of 4-byte pixels, (1, 2) starts at byte (2 * 64 + 1) * 4 = 516.
  void set(int x, int y, uint32_t value) {
    std::memcpy(&bytes[(static_cast<size_t>(y) * width + x) * layout.bytes()], &value, layout.bytes());
  }
  // The frame only points into bytes, so the Picture must outlive its use.
  Frame frame() const { return {bytes.data(), width, height, width * layout.bytes(), layout}; }
};

class Sdl2Backend : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test meets a null backend.
    if (!probe.connected()) GTEST_SKIP() << "no X display";
    std::string error;
    backend = make_sdl2_backend(error);
    ASSERT_TRUE(backend) << error;
  }
  OpenRequest request(int32_t w, int32_t h) {
    OpenRequest r;
    r.title = "sdl2 test";
    r.width = w;
    r.height = h;
    r.layout = kXrgb8888;
    r.vsync = false;
    return r;
  }
  void open(const OpenRequest& r) {
    std::string error;
    ASSERT_TRUE(backend->open(r, events, error)) << error;
    window = probe.wait_for_window();
    ASSERT_NE(window, 0u);
  }
  void show(const Picture& p) {
    std::string error;
    ASSERT_TRUE(backend->present(p.frame(), error)) << error;
  }
  X11Probe probe;
  Recorder events;
  // Declared after events, so it is destroyed before the Recorder it was opened with.
  std::unique_ptr<Backend> backend;
  Window window = 0;
};

TEST_F(Sdl2Backend, WindowHasTheConsolesSizeAndTitle) {
  open(request(320, 200));
  EXPECT_EQ(probe.title(window), "sdl2 test");
  const ScreenRect g = probe.geometry(window);
  EXPECT_EQ(g.width, 320);
  EXPECT_EQ(g.height, 200);
}

TEST_F(Sdl2Backend, FrameShowsItsPixels) {
  for (PresentPath path : {PresentPath::secondary, PresentPath::direct}) {
    OpenRequest r = request(64, 48);
    r.windowed_path = path;
    open(r);
    Picture p(64, 48, kXrgb8888);
    // Each pixel depends on its place: (63, 47) is 0xFCEB33 on screen. The 0xAB on top lies in
    // unused bits and must not show.
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) p.set(x, y, 0xAB000000u | (x * 4) << 16 | (y * 5) << 8 | 0x33);
    const ScreenRect g = probe.geometry(window);
    EXPECT_TRUE(eventually([&] {
      show(p);
      std::vector<uint32_t> px = probe.pixels(g);
      return px.size() == 64 * 48 && px[0] == 0x000033 && px[47 * 64 + 63] == ((63 * 4) << 16 | (47 * 5) << 8 | 0x33);
    }));
    backend->close();
    // The old window must be gone, or the next pass could find it instead of its own.
    EXPECT_TRUE(eventually([&] { return probe.windows().empty(); }));
  }
}

TEST_F(Sdl2Backend, KeyReachesTheConsole) {
  open(request(160, 100));
  ASSERT_TRUE(probe.type_key(window, "a"));
  EXPECT_TRUE(eventually([&] { backend->pump(events, 0); return !events.keys.empty(); }));
  ASSERT_FALSE(events.keys.empty());
  EXPECT_EQ(events.keys[0], 'a');
}

TEST_F(Sdl2Backend, CloseBoxIsReportedAndReopenWorks) {
  open(request(160, 100));
  probe.request_close(window);
  EXPECT_TRUE(eventually([&] { backend->pump(events, 0); return events.closes == 1; }));
  EXPECT_EQ(probe.windows().size(), 1u);
  // Opens again without a close() first.
  open(request(200, 120));
  EXPECT_EQ(probe.geometry(window).width, 200);
}

TEST_F(Sdl2Backend, FullscreenCoversTheScreen) {
  OpenRequest r = request(320, 200);
  r.fullscreen = true;
  r.placement = Placement::stretched;
  open(r);
  Picture p(320, 200, kXrgb8888);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) p.set(x, y, 0xFF8000);
  const ScreenRect screen = probe.screen();
  // The left edge at mid-height has the picture's colour only if the 320x200 frame was scaled up.
  EXPECT_TRUE(eventually([&] {
    show(p);
    backend->pump(events, 0);
    const ScreenRect g = probe.geometry(window);
    return g.width == screen.width && g.height == screen.height && probe.pixel(0, screen.height / 2) == 0xFF8000;
  }));
  EXPECT_TRUE(events.problems.empty());
}

TEST_F(Sdl2Backend, UnsatisfiableFullscreenOpensAWindow) {
  OpenRequest r = request(2000, 1500);
  r.fullscreen = true;
  open(r);
  // open() has already required success, so the missing mode shows only as one reported problem.
  EXPECT_EQ(events.problems.size(), 1u);
}

TEST_F(Sdl2Backend, ModesComeFromTheDisplay) {
  const std::vector<Mode> modes = backend->modes();
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes[0].width, probe.screen().width);
  EXPECT_EQ(modes[0].bits, 24);
}

}  // namespace
