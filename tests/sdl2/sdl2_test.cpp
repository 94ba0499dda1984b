// The SDL2 backend through libvtr's public calls, on a real X display with a
// window manager: what a user of a console sees on the screen and does with
// the keyboard and the close box.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "reported_errors.h"
#include "serving.h"
#include "vtr.h"
#include "x11_probe.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "sdl2 console test";
constexpr uint32_t kBlack = 0x000000;

// The standard format of each depth a console can have.
struct Depth {
  int32_t bits;
  uint32_t red, green, blue;
};
constexpr Depth kDepths[] = {{8, 0xE0, 0x1C, 0x03},
                             {15, 0x7C00, 0x03E0, 0x001F},
                             {16, 0xF800, 0x07E0, 0x001F},
                             {24, 0xFF0000, 0x00FF00, 0x0000FF},
                             {32, 0xFF0000, 0x00FF00, 0x0000FF}};

// Pixels drawn into a console of bits and the screen colour each shows as.
struct DepthCase {
  int32_t bits;
  std::vector<std::pair<uint32_t, uint32_t>> pixels;  // drawn pixel, screen colour
};

class Sdl2Console : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!probe.connected()) GTEST_SKIP() << "needs an X display";
    unsetenv("VTR_DISPLAY");
    reported().clear();
    vtr_set_error_handler(record_error);
    console = vtr_console_create();
    ASSERT_NE(console, 0u);
  }

  void TearDown() override {
    if (!probe.connected()) return;
    for (const vtr_surface surface : surfaces) vtr_surface_destroy(surface);
    for (const vtr_format format : formats) vtr_format_destroy(format);
    if (console) vtr_console_destroy(console);
    vtr_set_error_handler(nullptr);
    EXPECT_TRUE(eventually([&] { return probe.windows().empty(); })) << "a window outlived its console";
  }

  void options(std::initializer_list<std::string> texts) {
    for (const std::string& text : texts)
      ASSERT_EQ(vtr_console_option(console, text.c_str()), 1) << text;
  }

  vtr_format format(int32_t bits) {
    for (const Depth& depth : kDepths) {
      if (depth.bits != bits) continue;
      formats.push_back(vtr_format_create_direct(bits, depth.red, depth.green, depth.blue, 0));
      return formats.back();
    }
    return 0;
  }

  // Opens the console at width x height in the standard format of bits and
  // waits for its window.
  void open(int32_t width, int32_t height, int32_t bits = 32) {
    options({"default width " + std::to_string(width), "default height " + std::to_string(height)});
    const vtr_format console_format = format(bits);
    ASSERT_EQ(vtr_console_open_format(console, kTitle, console_format, 0), 1);
    window = probe.wait_for_window();
    ASSERT_NE(window, 0u);
    surfaces.push_back(vtr_surface_create(width, height, console_format));
    surface = surfaces.back();
    surface_bytes = (bits + 7) / 8;
  }

  // Draws pixel(x, y), raw values of the console's format, into the console.
  void draw(const std::function<uint32_t(int32_t, int32_t)>& pixel) {
    auto* bytes = static_cast<uint8_t*>(vtr_surface_lock(surface));
    ASSERT_NE(bytes, nullptr);
    const int32_t width = vtr_surface_width(surface), height = vtr_surface_height(surface);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t value = pixel(x, y);
        std::memcpy(bytes + (static_cast<size_t>(y) * width + x) * surface_bytes, &value,
                    surface_bytes);
      }
    vtr_surface_unlock(surface);
    ASSERT_EQ(vtr_surface_copy(surface, console), 1);
  }

  // Updates the console until the screen in rect is what expected(x, y)
  // gives for each of its pixels (0xRRGGBB, x and y from rect's corner).
  ::testing::AssertionResult shows(const ScreenRect& rect,
                                   const std::function<uint32_t(int, int)>& expected) {
    std::vector<uint32_t> seen;
    const bool same = eventually([&] {
      vtr_console_update(console);
      seen = probe.pixels(rect);
      if (seen.size() != static_cast<size_t>(rect.width) * rect.height) return false;
      for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
          if (seen[static_cast<size_t>(y) * rect.width + x] != expected(x, y)) return false;
      return true;
    });
    if (same) return ::testing::AssertionSuccess();
    for (int y = 0; y < rect.height; ++y)
      for (int x = 0; x < rect.width; ++x) {
        const uint32_t got = seen.empty() ? 0 : seen[static_cast<size_t>(y) * rect.width + x];
        if (seen.empty() || got != expected(x, y)) {
          char text[128];
          std::snprintf(text, sizeof text, "at (%d, %d) of the rectangle: 0x%06X, not 0x%06X", x,
                        y, got, expected(x, y));
          return ::testing::AssertionFailure() << text;
        }
      }
    return ::testing::AssertionFailure() << "the screen could not be read";
  }

  // On both paths, each case's pixels drawn in bars into a console of its
  // depth, from a surface of surface_bits (0: the console's own format),
  // show as the case's screen colours.
  void expect_depths_show(const std::vector<DepthCase>& cases, int32_t surface_bits) {
    constexpr int kBar = 8;  // each pixel value fills a bar kBar wide
    for (const char* path : {"windowed primary secondary", "windowed primary direct"}) {
      for (const DepthCase& depth : cases) {
        SCOPED_TRACE(std::string(path) + ", " + std::to_string(depth.bits) + " bits");
        options({path});
        const int width = kBar * static_cast<int>(depth.pixels.size());
        open(width, 16, depth.bits);
        if (surface_bits) {
          surfaces.push_back(vtr_surface_create(width, 16, format(surface_bits)));
          surface = surfaces.back();
          surface_bytes = (surface_bits + 7) / 8;
        }
        draw([&](int32_t x, int32_t) { return depth.pixels[x / kBar].first; });
        const ScreenRect place = probe.geometry(window);
        EXPECT_TRUE(shows({place.x, place.y, width, 16},
                          [&](int x, int) { return depth.pixels[x / kBar].second; }));
        vtr_console_close(console);
      }
    }
    EXPECT_TRUE(reported().empty()) << reported().front();
  }

  // Every key code waiting once one has come, in the order of the presses.
  std::vector<int32_t> keys_read(size_t expected) {
    std::vector<int32_t> codes;
    eventually([&] {
      while (vtr_console_key(console)) codes.push_back(vtr_console_read(console));
      return codes.size() >= expected;
    });
    return codes;
  }

  X11Probe probe;
  vtr_console console = 0;
  std::vector<vtr_format> formats;
  std::vector<vtr_surface> surfaces;
  vtr_surface surface = 0;
  int32_t surface_bytes = 4;
  Window window = 0;
};

TEST_F(Sdl2Console, OpensAWindowOfItsSizeAndTitleThatCloseRemoves) {
  open(320, 200);
  EXPECT_EQ(probe.title(window), kTitle);
  const ScreenRect place = probe.geometry(window);
  EXPECT_EQ(place.width, 320);
  EXPECT_EQ(place.height, 200);
  EXPECT_EQ(vtr_console_width(console), 320);

  ASSERT_EQ(vtr_console_close(console), 1);
  EXPECT_TRUE(eventually([&] { return probe.windows().empty(); }));
  ASSERT_EQ(vtr_console_open_format(console, kTitle, formats.back(), 0), 1);
  const Window reopened = probe.wait_for_window();
  EXPECT_NE(reopened, 0u);
  EXPECT_NE(reopened, window);
  EXPECT_TRUE(reported().empty()) << reported().front();
}

// What a console pixel of each depth looks like on the 24-bit screen: each
// channel scaled to the nearest 8-bit value.
const std::vector<DepthCase> kDepthCases = {
    {8, {{0xE0, 0xFF0000}, {0x1C, 0x00FF00}, {0x03, 0x0000FF}, {0xFF, 0xFFFFFF}, {0x49, 0x494955},
         {0x00, kBlack}}},
    {15, {{0x7C00, 0xFF0000}, {0x03E0, 0x00FF00}, {0x001F, 0x0000FF}, {0x7FFF, 0xFFFFFF},
          {0x4210, 0x848484}, {0x0C63, 0x191919}}},
    {16, {{0xF800, 0xFF0000}, {0x07E0, 0x00FF00}, {0x001F, 0x0000FF}, {0xFFFF, 0xFFFFFF},
          {0x8410, 0x848284}, {0x1863, 0x190C19}}},
    {24, {{0x123456, 0x123456}, {0xFFFFFF, 0xFFFFFF}, {0xFF0000, 0xFF0000}, {0x0000FF, 0x0000FF}}},
    {32, {{0xAB123456, 0x123456}, {0xFF00FF00, 0x00FF00}, {0x00FFFFFF, 0xFFFFFF}}},
};

TEST_F(Sdl2Console, EachDepthShowsItsOwnPixelsOnBothPaths) { expect_depths_show(kDepthCases, 0); }

// The program's 32-bit pixels copied into a console of each depth show as
// they would once converted to the console's format: each channel narrowed
// to the nearest value of its bits, then widened to the nearest 8-bit one.
const std::vector<DepthCase> kNarrowedCases = {
    {8, {{0xAB123456, 0x002455}, {0x3A3A3A, 0x494955}, {0xFF8000, 0xFF9200}, {0x070707, kBlack}}},
    {15, {{0xAB123456, 0x103152}, {0x3A3A3A, 0x3A3A3A}, {0xFF8000, 0xFF8400}, {0x070707, 0x080808}}},
    {16, {{0xAB123456, 0x103552}, {0x3A3A3A, 0x3A393A}, {0xFF8000, 0xFF8200}, {0x070707, 0x080808}}},
    {24, {{0xAB123456, 0x123456}, {0x3A3A3A, 0x3A3A3A}, {0xFF8000, 0xFF8000}, {0x070707, 0x070707}}},
};

TEST_F(Sdl2Console, EachDepthShowsXrgbSurfacesAsItsOwnPixelsOnBothPaths) {
  expect_depths_show(kNarrowedCases, 32);
}

// Surfaces smaller than the console, in its format or in another, each
// replace only their own top-left part of what the console shows.
TEST_F(Sdl2Console, SmallerCopiesReplaceOnlyTheirPartOnBothPaths) {
  const auto copy_filled = [&](vtr_surface from, int32_t bytes, uint32_t value) {
    auto* pixels = static_cast<uint8_t*>(vtr_surface_lock(from));
    ASSERT_NE(pixels, nullptr);
    const size_t count = static_cast<size_t>(vtr_surface_width(from)) * vtr_surface_height(from);
    for (size_t i = 0; i < count; ++i) std::memcpy(pixels + i * bytes, &value, bytes);
    vtr_surface_unlock(from);
    ASSERT_EQ(vtr_surface_copy(from, console), 1);
  };
  for (const char* path : {"windowed primary secondary", "windowed primary direct"}) {
    SCOPED_TRACE(path);
    options({path});
    open(32, 16);
    const ScreenRect place = probe.geometry(window);
    const ScreenRect frame{place.x, place.y, 32, 16};
    EXPECT_TRUE(shows(frame, [](int, int) { return kBlack; })) << "before any copy";
    draw([](int32_t, int32_t) { return 0xFF0000u; });
    surfaces.push_back(vtr_surface_create(16, 8, formats.back()));
    copy_filled(surfaces.back(), 4, 0x0000FF);
    surfaces.push_back(vtr_surface_create(8, 4, format(16)));
    copy_filled(surfaces.back(), 2, 0x07E0);
    EXPECT_TRUE(shows(frame, [](int x, int y) {
      return x < 8 && y < 4 ? 0x00FF00u : x < 16 && y < 8 ? 0x0000FFu : 0xFF0000u;
    }));
    vtr_console_close(console);
  }
  EXPECT_TRUE(reported().empty()) << reported().front();
}

TEST_F(Sdl2Console, KeysTypedIntoTheWindowAreReadInOrder) {
  open(160, 100);
  ASSERT_TRUE(probe.type_key(window, "a Return Escape space BackSpace Tab 5 F1 Left"));
  const std::vector<int32_t> expected = {'a', 13, 27, ' ', 8, 9, '5',
                                         VTR_KEY_OTHER + SDL_SCANCODE_F1,
                                         VTR_KEY_OTHER + SDL_SCANCODE_LEFT};
  EXPECT_EQ(keys_read(expected.size()), expected);
  EXPECT_EQ(vtr_console_key(console), 0);
  EXPECT_EQ(vtr_console_read(console), 0);
}

TEST_F(Sdl2Console, WithoutKeyBufferingOnlyTheLastPressWaits) {
  options({"disable key buffering"});
  open(160, 100);
  ASSERT_TRUE(probe.type_key(window, "a b c"));
  // The waiting key's code is 'c' once the last press has come, the first
  // two before it; with buffering it would stay 'a'.
  EXPECT_TRUE(eventually([&] { return vtr_console_key(console) == 'c'; }));
  EXPECT_EQ(vtr_console_read(console), 'c');
  EXPECT_EQ(vtr_console_key(console), 0);
}

TEST_F(Sdl2Console, CloseBoxReadsAsAKeyAndLeavesTheWindow) {
  open(160, 100);
  draw([](int32_t, int32_t) { return 0x00FF00u; });
  probe.request_close(window);
  EXPECT_EQ(keys_read(1), std::vector<int32_t>{VTR_KEY_CLOSE});
  EXPECT_EQ(probe.windows().size(), 1u);
  const ScreenRect place = probe.geometry(window);
  EXPECT_TRUE(shows({place.x, place.y, 160, 100}, [](int, int) { return 0x00FF00u; }));

  // The program answers the close box by closing; a reopen works as before.
  ASSERT_EQ(vtr_console_open_format(console, kTitle, formats.back(), 0), 1);
  window = probe.wait_for_window();
  ASSERT_TRUE(probe.type_key(window, "x"));
  EXPECT_EQ(keys_read(1), std::vector<int32_t>{'x'});
  EXPECT_TRUE(reported().empty()) << reported().front();
}

// Between updates (a program waiting in its own message loop) the event
// source is readable once the close box is pressed. During a run (updates
// coming) the close box is a key for the program, which ends its run;
// between runs it closes the console.
TEST_F(Sdl2Console, TheEventSourceServesTheWindowBetweenUpdates) {
  const int source = vtr_event_fd();
  ASSERT_GE(source, 0);
  EXPECT_EQ(vtr_event_fd(), source) << "the same descriptor for the library's life";
  EXPECT_EQ(vtr_handle_events(), 0) << "no console open";
  open(160, 100);
  ASSERT_EQ(vtr_console_update(console), 1);
  probe.request_close(window);
  // The close box makes the source readable, with no update; handling the
  // events then keeps it as a key.
  EXPECT_TRUE(eventually([&] {
    pollfd readable{source, POLLIN, 0};
    return poll(&readable, 1, 100) == 1 && vtr_handle_events() == 1 &&
           vtr_console_read(console) == VTR_KEY_CLOSE;
  }));
  EXPECT_NE(probe.wait_for_window(), 0u) << "a key closes no window by itself";

  // A run's last frame, then the program leaves the console alone.
  ASSERT_EQ(vtr_console_update(console), 1);
  std::this_thread::sleep_for(600ms);
  probe.request_close(window);
  EXPECT_TRUE(serving_until([&] { return probe.windows().empty(); }))
      << "the close box between runs left the window up";
  EXPECT_EQ(vtr_handle_events(), 0) << "the console is still open";
  EXPECT_TRUE(reported().empty()) << reported().front();
}

// A 100x50 console, left half one colour and right half another, in a window
// the user has made 300x200: where each placement puts it.
struct PlacementCase {
  const char* path;
  const char* placement;
  ScreenRect frame;  // within the window
};

const PlacementCase kPlacements[] = {
    {"windowed primary secondary", "default nearest", {0, 0, 100, 50}},
    {"windowed primary secondary", "center nearest", {100, 75, 100, 50}},
    {"windowed primary secondary", "default stretch", {0, 25, 300, 150}},
    {"windowed primary direct", "default nearest", {0, 0, 100, 50}},
    {"windowed primary direct", "center nearest", {100, 75, 100, 50}},
    // The window's own pixels cannot scale: 1:1, centred.
    {"windowed primary direct", "default stretch", {100, 75, 100, 50}},
};

uint32_t halves(const ScreenRect& frame, int x, int y) {
  if (x < frame.x || y < frame.y || x >= frame.x + frame.width || y >= frame.y + frame.height)
    return kBlack;
  return x < frame.x + frame.width / 2 ? 0xFF8000 : 0x0080FF;
}

TEST_F(Sdl2Console, ResizedWindowPlacesTheFrameAsAsked) {
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(std::string(c.path) + ", " + c.placement);
    options({"resizable window", c.path, c.placement});
    open(100, 50);
    EXPECT_TRUE(probe.resizable(window));
    draw([](int32_t x, int32_t) { return x < 50 ? 0xFF8000u : 0x0080FFu; });
    probe.resize(window, 300, 200);
    EXPECT_TRUE(eventually([&] { return probe.geometry(window).width == 300; }));
    const ScreenRect place = probe.geometry(window);
    EXPECT_TRUE(shows({place.x, place.y, 300, 200},
                      [&](int x, int y) { return halves(c.frame, x, y); }));
    vtr_console_close(console);
  }
}

// The process's resident memory, in MiB.
long resident_mib() {
  std::ifstream status("/proc/self/status");
  for (std::string field; status >> field;)
    if (field == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib / 1024;
    }
  return -1;
}

// A closed console keeps nothing of its frame: not the frame libvtr keeps,
// nor SDL's window surface that holds it 1:1, nor the copy set aside once
// the user has made the window smaller than the frame (a 4000x3000 frame is
// 46 MiB). The program's own surface is the program's: it is freed here
// before the console closes.
TEST_F(Sdl2Console, AClosedConsoleGivesItsFrameBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer keeps freed memory aside";
#endif
  const struct {
    const char* path;
    bool smaller;  // the window resized to less than the frame
  } cases[] = {{"windowed primary secondary", false},
               {"windowed primary direct", false},
               {"windowed primary secondary", true},
               {"windowed primary direct", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.smaller ? ", window made smaller" : ""));
    options({c.path, "resizable window"});
    const long before = resident_mib();
    open(4000, 3000);
    draw([](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 7 + y); });
    ASSERT_EQ(vtr_console_update(console), 1);
    vtr_surface_destroy(surface);
    surfaces.pop_back();
    if (c.smaller) {
      probe.resize(window, 640, 480);
      ASSERT_TRUE(eventually([&] {
        vtr_console_update(console);
        return probe.geometry(window).width == 640;
      }));
    }
    const long open = resident_mib();
    ASSERT_EQ(vtr_console_close(console), 1);
    const long closed = resident_mib();
    EXPECT_GT(open - before, 30) << "the frame is not seen in the resident memory";
    EXPECT_LT(closed - before, 10) << before << " MiB before, " << open << " open, " << closed
                                   << " closed";
  }
}

TEST_F(Sdl2Console, FixedWindowOffersNoResizing) {
  open(100, 50);
  EXPECT_FALSE(probe.resizable(window));
}

// A 320x200 console on the 1280x1024 screen.
const PlacementCase kFullScreens[] = {
    {"fullscreen primary secondary", "default stretch", {0, 112, 1280, 800}},
    {"fullscreen primary secondary", "default nearest", {0, 0, 320, 200}},
    {"fullscreen primary direct", "center nearest", {480, 412, 320, 200}},
};

TEST_F(Sdl2Console, FullScreenCoversTheScreenAndGoesAwayOnClose) {
  const ScreenRect screen = probe.screen();
  ASSERT_EQ(screen.width, 1280) << "the test expects the 1280x1024 screen of with-display.sh";
  for (const PlacementCase& c : kFullScreens) {
    SCOPED_TRACE(std::string(c.path) + ", " + c.placement);
    options({"fullscreen output", c.path, c.placement});
    open(320, 200);
    draw([](int32_t x, int32_t) { return x < 160 ? 0xFF8000u : 0x0080FFu; });
    EXPECT_TRUE(shows(screen, [&](int x, int y) { return halves(c.frame, x, y); }));
    EXPECT_TRUE(probe.fullscreen(window));
    const ScreenRect place = probe.geometry(window);
    EXPECT_EQ(place.width, screen.width);
    EXPECT_EQ(place.height, screen.height);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "a full screen hides the cursor";
    vtr_console_close(console);
    EXPECT_TRUE(eventually([&] { return probe.windows().empty(); }));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  }
  EXPECT_TRUE(reported().empty()) << reported().front();
}

TEST_F(Sdl2Console, FullScreenLargerThanEveryModeIsAnErrorAndStaysClosed) {
  options({"fullscreen output", "default width 2000", "default height 1500"});
  EXPECT_EQ(vtr_console_open_format(console, kTitle, format(32), 0), 0);
  ASSERT_EQ(reported().size(), 1u);
  EXPECT_NE(reported()[0].find("no mode of 2000x1500 or larger"), std::string::npos)
      << reported()[0];
  EXPECT_EQ(vtr_console_update(console), 0);
  EXPECT_TRUE(probe.windows().empty());

  // The same console opens once the size fits.
  options({"default width 640", "default height 480"});
  EXPECT_EQ(vtr_console_open_format(console, kTitle, formats.back(), 0), 1);
  window = probe.wait_for_window();
  EXPECT_TRUE(eventually([&] { return probe.fullscreen(window); }));
}

TEST_F(Sdl2Console, WindowOptionsReachTheWindow) {
  const ScreenRect screen = probe.screen();
  options({"center window", "hide cursor"});
  open(200, 100);
  const ScreenRect place = probe.geometry(window);
  // The window manager's title bar may push the client area down a little.
  EXPECT_NEAR(place.x + place.width / 2, screen.width / 2, 8);
  EXPECT_NEAR(place.y + place.height / 2, screen.height / 2, 32);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

  options({"default cursor", "synchronized update"});
  ASSERT_EQ(vtr_console_open_format(console, kTitle, formats.back(), 0), 1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  // Updates wait for the display's retrace (about 16 ms under Xvfb).
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) vtr_console_update(console);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
}

TEST_F(Sdl2Console, BlockingUpdateWaitsWhileMinimised) {
  options({"enable blocking"});
  open(160, 100);
  probe.minimise(window);
  // Another hand brings the window back after a while.
  std::thread restorer([window = window] {
    std::this_thread::sleep_for(800ms);
    X11Probe().restore(window);
  });
  std::chrono::steady_clock::duration longest{};
  const auto end = std::chrono::steady_clock::now() + 3s;
  while (std::chrono::steady_clock::now() < end && longest < 200ms) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(vtr_console_update(console), 1);
    longest = std::max(longest, std::chrono::steady_clock::now() - start);
  }
  restorer.join();
  EXPECT_GE(longest, 200ms) << "no update waited while the window was minimised";
}

TEST_F(Sdl2Console, ModesComeFromTheDisplayWithTheirDepth) {
  const vtr_mode first = vtr_console_mode(console, 0);
  ASSERT_TRUE(vtr_mode_valid(first));
  EXPECT_EQ(vtr_mode_width(first), probe.screen().width);
  EXPECT_EQ(vtr_mode_height(first), probe.screen().height);
  EXPECT_EQ(vtr_format_bits(vtr_mode_format(first)), 24);
}

TEST_F(Sdl2Console, EachConsoleGetsTheKeysOfItsOwnWindow) {
  open(160, 100);
  const vtr_console other = vtr_console_create();
  ASSERT_EQ(vtr_console_open_format(other, "second console", formats.back(), 0), 1);
  Window other_window = 0;
  ASSERT_TRUE(eventually([&] {
    for (const Window w : probe.windows())
      if (probe.title(w) == "second console") other_window = w;
    return other_window != 0;
  }));
  // A key for each window, the newer one's first: the first console's pump
  // takes both from SDL and must keep only its own, and hand the other on.
  ASSERT_TRUE(probe.type_key(other_window, "x"));
  ASSERT_TRUE(probe.type_key(window, "y"));
  EXPECT_EQ(keys_read(1), std::vector<int32_t>{'y'});
  EXPECT_TRUE(eventually([&] { return vtr_console_key(other) != 0; }));
  EXPECT_EQ(vtr_console_read(other), 'x');
  EXPECT_EQ(vtr_console_key(other), 0);

  // SDL stays up for the first console when the second goes.
  ASSERT_EQ(vtr_console_destroy(other), 1);
  draw([](int32_t, int32_t) { return 0xFFFFFFu; });
  const ScreenRect place = probe.geometry(window);
  EXPECT_TRUE(shows({place.x, place.y, 160, 100}, [](int, int) { return 0xFFFFFFu; }));
}

void program_handler(int) {}

TEST_F(Sdl2Console, ProgramKeepsItsSignalHandlers) {
  // Start SDL afresh, with the program's handler in place.
  vtr_console_destroy(console);
  struct sigaction mine {};
  mine.sa_handler = program_handler;
  struct sigaction before {};
  sigaction(SIGINT, &mine, &before);
  console = vtr_console_create();
  open(160, 100);
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, program_handler);
  sigaction(SIGINT, &before, nullptr);
}

TEST_F(Sdl2Console, ErrorReportShowsAModalMessageBox) {
  open(160, 100);
  static vtr_error last = 0;
  vtr_set_error_handler([](vtr_error error) { last = error; });
  ASSERT_EQ(vtr_console_option(console, "no such option"), 0);
  ASSERT_NE(last, 0u);
  // The box holds the call until someone closes it: another process does.
  // Not a thread of ours: SDL shows the box from a forked child, which can
  // hang on a lock that such a thread held at the fork. The closer asks
  // until the box has gone, since a request sent before the box listens is
  // lost, and exits 0 only when it saw the box.
  const pid_t closer = fork();
  ASSERT_NE(closer, -1);
  if (closer == 0) {
    X11Probe hand;
    const Window box = hand.wait_for_titled("vtr error");
    if (box) {
      eventually([&] {
        if (hand.title(box).empty()) return true;
        hand.request_close(box);
        std::this_thread::sleep_for(100ms);
        return false;
      }, 20s);
    }
    _exit(box ? 0 : 1);
  }
  vtr_error_report(last);
  int status = 0;
  ASSERT_EQ(waitpid(closer, &status, 0), closer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no box titled \"vtr error\" came up";
}

}  // namespace
