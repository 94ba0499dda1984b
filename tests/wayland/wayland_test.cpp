// libvtr's consoles on a Wayland compositor (scripts/with-wayland.sh): what
// the output shows, read back from the compositor in device pixels, and the
// keys typed through its seat. The same tests run at output scale 1 and 2.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compositor_probe.h"
#include "reported_errors.h"
#include "vtr.h"

// After the others: its macros (None, Bool) are names in them.
#include <X11/Xlib.h>

namespace {

// SDL loads the GL stack and its Wayland helpers for each window and
// unloads them when the window goes; what they leak then comes from no
// module, which tests/lsan.supp cannot name. Holding them for the whole run
// keeps such leaks attributed to them, and suppressed.
[[maybe_unused]] const bool libraries_held = [] {
  for (const char* library : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libEGL_mesa.so.0",
                              "libwayland-egl.so.1", "libwayland-cursor.so.0", "libxkbcommon.so.0"})
    dlopen(library, RTLD_LAZY | RTLD_NODELETE);
  return true;
}();

constexpr const char* kTitle = "wayland console test";
constexpr int kWidth = 96, kHeight = 64;

// The log goes to the compositor's private folder; libvtr reads VTR_LOG
// once, at its first use.
const std::string kLog = [] {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string path = std::string(runtime ? runtime : ".") + "/vtr-test.log";
  setenv("VTR_LOG", path.c_str(), 1);
  return path;
}();

// Each console pixel is its own colour: red counts x, green counts y, and
// blue alternates like a chess board, so that any smoothing between
// neighbours shows as a blue that is neither of the two.
uint32_t pattern(int x, int y) {
  return static_cast<uint32_t>(0x40 + x) << 16 | static_cast<uint32_t>(0x40 + y) << 8 |
         ((x + y) % 2 ? 0xF0 : 0x10);
}

// True when colour is one the pattern has.
bool from_pattern(uint32_t colour) {
  const int x = static_cast<int>(colour >> 16) - 0x40, y = static_cast<int>(colour >> 8 & 0xFF) - 0x40;
  return x >= 0 && x < kWidth && y >= 0 && y < kHeight && pattern(x, y) == colour;
}

// Repeats test for up to timeout (the nested compositor is slow to start a
// client and to draw).
bool eventually(const std::function<bool()>& test, std::chrono::seconds timeout = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (test()) return true;
    usleep(50 * 1000);
  }
  return test();
}

class WaylandConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!probe.running()) GTEST_SKIP() << "needs the compositor of scripts/with-wayland.sh";
    unsetenv("VTR_DISPLAY");
    reported().clear();
    vtr_set_error_handler(record_error);
    console = vtr_console_create();
    ASSERT_NE(console, 0u);
    // Frame callbacks come a few times a second in the nested compositor.
    options({"unsynchronized update"});
  }

  void TearDown() override {
    if (!probe.running()) return;
    if (surface) vtr_surface_destroy(surface);
    if (format) vtr_format_destroy(format);
    if (console) vtr_console_destroy(console);
    vtr_set_error_handler(nullptr);
  }

  void options(std::initializer_list<std::string> texts) {
    for (const std::string& text : texts)
      ASSERT_EQ(vtr_console_option(console, text.c_str()), 1) << text;
  }

  // Opens the console in 32 bits and copies the pattern into it.
  void open_pattern() {
    options({"default width " + std::to_string(kWidth), "default height " + std::to_string(kHeight)});
    format = vtr_format_create_direct(32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    ASSERT_EQ(vtr_console_open_format(console, kTitle, format, 0), 1);
    surface = vtr_surface_create(kWidth, kHeight, format);
    auto* pixels = static_cast<uint32_t*>(vtr_surface_lock(surface));
    ASSERT_NE(pixels, nullptr);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = pattern(x, y);
    vtr_surface_unlock(surface);
    ASSERT_EQ(vtr_surface_copy(surface, console), 1);
  }

  // Updates the console until a screenshot passes test.
  std::optional<Screenshot> shown(const std::function<bool(const Screenshot&)>& test) {
    std::optional<Screenshot> shot;
    const bool seen = eventually([&] {
      vtr_console_update(console);
      shot = probe.shoot();
      return shot && test(*shot);
    });
    return seen ? shot : std::nullopt;
  }

  // Updates the console until the pattern shows with each console pixel as
  // scale x scale device pixels; where it shows.
  std::optional<Spot> pattern_shown(int scale) {
    std::optional<Spot> spot;
    shown([&](const Screenshot& shot) {
      spot = find(shot, kWidth * scale, kHeight * scale,
                  [scale](int x, int y) { return pattern(x / scale, y / scale); });
      return spot.has_value();
    });
    // What the output showed instead, for a person to look at.
    if (!spot) probe.save("wayland-failure.png");
    return spot;
  }

  CompositorProbe probe;
  vtr_console console = 0;
  vtr_format format = 0;
  vtr_surface surface = 0;
};

struct PathCase {
  const char* path;
  const char* placement;
};

const PathCase kWindowed[] = {
    {"windowed primary secondary", "center nearest"},
    {"windowed primary secondary", "default stretch"},
    {"windowed primary direct", "center nearest"},
    {"windowed primary direct", "default stretch"},
};

// A window is the console's size in logical pixels: at output scale 2 it
// has twice as many device pixels each way, and each console pixel fills
// two by two of them exactly.
TEST_F(WaylandConsole, WindowShowsEachConsolePixelAsScaleByScaleDevicePixels) {
  for (const PathCase& c : kWindowed) {
    SCOPED_TRACE(std::string(c.path) + ", " + c.placement);
    options({c.path, c.placement});
    open_pattern();
    EXPECT_TRUE(pattern_shown(probe.scale()).has_value()) << "at scale " << probe.scale();
    vtr_console_close(console);
    vtr_surface_destroy(surface);
    surface = 0;
  }
  EXPECT_TRUE(reported().empty()) << reported().front();
}

TEST_F(WaylandConsole, TheLogTellsTheConsoleRunsOnWayland) {
  options({"enable logging"});
  open_pattern();
  options({"disable logging"});
  std::ifstream in(kLog);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("note: video on wayland: WAYLAND_DISPLAY names a live compositor"),
            std::string::npos)
      << text.str();
}

SDL_Window* console_window();

TEST_F(WaylandConsole, KeysTypedThroughTheSeatAreReadInOrder) {
  // Before the console opens: weston may lose the keyboard focus of its
  // windows for good when its own window's X focus changes.
  ASSERT_TRUE(probe.focus_keyboard());
  open_pattern();
  ASSERT_TRUE(pattern_shown(probe.scale()).has_value());
  // weston gives a window it maps the keyboard focus; keys typed before
  // the console has it would go nowhere.
  ASSERT_TRUE(eventually([&] {
    vtr_console_update(console);
    return SDL_GetKeyboardFocus() != nullptr && SDL_GetKeyboardFocus() == console_window();
  })) << "the console never got the keyboard focus";
  ASSERT_TRUE(probe.type_keys("a Return Escape space 5 F1"));
  std::vector<int32_t> codes;
  eventually([&] {
    vtr_console_update(console);
    while (vtr_console_key(console)) codes.push_back(vtr_console_read(console));
    return codes.size() >= 6;
  });
  const std::vector<int32_t> expected = {'a', 13, 27, ' ', '5', VTR_KEY_OTHER + 58 /* F1 */};
  EXPECT_EQ(codes, expected);
}

// The rows of shot that show the console, which must be whole rows of the
// pattern's colours on black; -1 when a pixel is neither or a row is only
// partly lit.
int console_rows(const Screenshot& shot) {
  int rows = 0;
  for (int y = 0; y < shot.height; ++y) {
    int lit = 0;
    for (int x = 0; x < shot.width; ++x) {
      const uint32_t colour = shot.at(x, y);
      if (colour != 0 && !from_pattern(colour)) return -1;
      lit += colour != 0;
    }
    if (lit != 0 && lit != shot.width) return -1;
    rows += lit != 0;
  }
  return rows;
}

// The newest of SDL's windows in this process: the open console's.
SDL_Window* console_window() {
  SDL_Window* newest = nullptr;
  for (Uint32 id = 1; id < 1000; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id)) newest = window;
  return newest;
}

// A hidden surface gets no frame callbacks from the compositor: a
// synchronised update keeps the display's rate all the same, shown or
// minimised, on both paths. (60 updates at 60 Hz take a second; the bound
// leaves room below it, and none above, for a loaded machine.)
TEST_F(WaylandConsole, SynchronizedUpdatesKeepTheirRateShownOrMinimised) {
  for (const char* path : {"windowed primary secondary", "windowed primary direct"}) {
    SCOPED_TRACE(path);
    options({"synchronized update", "disable blocking", path});
    open_pattern();
    ASSERT_TRUE(pattern_shown(probe.scale()).has_value());
    const auto sixty_updates = [&] {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 60; ++i) vtr_console_update(console);
      return std::chrono::steady_clock::now() - start;
    };
    EXPECT_GE(sixty_updates(), std::chrono::milliseconds(800)) << "shown";
    SDL_Window* window = console_window();
    ASSERT_NE(window, nullptr);
    SDL_MinimizeWindow(window);
    EXPECT_GE(sixty_updates(), std::chrono::milliseconds(800)) << "minimised";
    vtr_console_close(console);
    vtr_surface_destroy(surface);
    surface = 0;
  }
  EXPECT_TRUE(reported().empty()) << reported().front();
}

// Another window of the program's, grey: an X window through Xwayland
// beside an X display (as the program's forms are), else a Wayland one.
class OtherWindow {
 public:
  OtherWindow() {
    x_ = XOpenDisplay(nullptr);
    if (x_) {
      const Window window = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 400, 300, 0, 0, 0x808080);
      XMapWindow(x_, window);
      XFlush(x_);
      return;
    }
    sdl_ = SDL_CreateWindow("the program's other window", SDL_WINDOWPOS_UNDEFINED,
                            SDL_WINDOWPOS_UNDEFINED, 400, 300, 0);
    if (!sdl_) return;
    SDL_FillRect(SDL_GetWindowSurface(sdl_), nullptr, 0x808080);
    SDL_UpdateWindowSurface(sdl_);
  }
  ~OtherWindow() {
    if (x_) XCloseDisplay(x_);
    if (sdl_) SDL_DestroyWindow(sdl_);
  }
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;

  bool shown() const { return x_ || sdl_; }
  // Takes what the X server sends it (nothing needs answering).
  void serve() {
    while (x_ && XPending(x_)) {
      XEvent event;
      XNextEvent(x_, &event);
    }
  }

 private:
  Display* x_ = nullptr;
  SDL_Window* sdl_ = nullptr;
};

// A window of the program's shown just after the console opened (the
// animation window) gets the focus and goes on top. The console takes both
// back in the second from its first update, windowed and full screen (above
// the compositor's panel too), so that the keys typed next are the
// console's, with no click or window switch first.
TEST_F(WaylandConsole, TheConsoleTakesTheFocusBackFromAWindowShownJustAfterIt) {
  for (const bool fullscreen : {true, false}) {
    SCOPED_TRACE(fullscreen ? "full screen" : "window");
    if (fullscreen) options({"fullscreen output", "fullscreen primary secondary", "default stretch"});
    else options({"windowed output"});
    open_pattern();
    OtherWindow other;
    ASSERT_TRUE(other.shown());
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < settled) {
      vtr_console_update(console);
      other.serve();
    }
    if (fullscreen) {
      const std::optional<Screenshot> shot = probe.shoot();
      ASSERT_TRUE(shot.has_value());
      EXPECT_GT(console_rows(*shot), 0) << "something shows over the full screen";
    }
    ASSERT_TRUE(probe.type_keys("x"));
    int32_t key = 0;
    eventually([&] {
      vtr_console_update(console);
      key = vtr_console_read(console);
      return key != 0;
    }, std::chrono::seconds(5));
    EXPECT_EQ(key, 'x');
    vtr_console_close(console);
    vtr_surface_destroy(surface);
    surface = 0;
  }
  EXPECT_TRUE(reported().empty()) << reported().front();
}

// The decorations' plugin, where libdecor looks for it.
bool decoration_plugin_installed() {
  const char* folder = std::getenv("LIBDECOR_PLUGIN_DIR");
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator(folder ? folder : VTR_LIBDECOR_PLUGIN_DIR, error))
    if (file.path().extension() == ".so") return true;
  return false;
}

// SDL 2.26 crashed here on the second open, when the new window took the
// focus from the one closed, with libdecor's plugin installed (as Debian
// installs it with SDL).
TEST_F(WaylandConsole, ConsolesReopenWithTheDecorationPluginInstalled) {
  if (!decoration_plugin_installed()) GTEST_SKIP() << "needs libdecor's plugin";
  for (int open = 0; open < 3; ++open) {
    SCOPED_TRACE(open);
    open_pattern();
    ASSERT_TRUE(pattern_shown(probe.scale()).has_value());
    vtr_console_close(console);
    vtr_surface_destroy(surface);
    surface = 0;
  }
  EXPECT_TRUE(reported().empty()) << reported().front();
}

// A compositor keeps its output's mode: a full screen is the whole output,
// and the placement decides how the console fills it.
TEST_F(WaylandConsole, FullScreenStretchFillsTheOutputWithWholeConsolePixels) {
  options({"fullscreen output", "fullscreen primary secondary", "default stretch"});
  open_pattern();
  int rows = -1;
  const std::optional<Screenshot> shot = shown([&](const Screenshot& s) {
    rows = console_rows(s);
    return rows > 0;
  });
  ASSERT_TRUE(shot.has_value()) << "the output is not the stretched console on black";
  // 96x64 stretched to the output's width keeps its 3:2 shape.
  EXPECT_NEAR(rows, shot->width * 2 / 3, 2);
}

TEST_F(WaylandConsole, FullScreenCenterNearestShowsScaleByScaleDevicePixelsInTheMiddle) {
  options({"fullscreen output", "fullscreen primary direct", "center nearest"});
  open_pattern();
  const std::optional<Spot> spot = pattern_shown(probe.scale());
  ASSERT_TRUE(spot.has_value());
  const std::optional<Screenshot> shot = probe.shoot();
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(spot->x, (shot->width - kWidth * probe.scale()) / 2);
  EXPECT_EQ(spot->y, (shot->height - kHeight * probe.scale()) / 2);
}

}  // namespace
