// vtr.dll's consoles under wine, watched from the X server as a user sees
// them: a Linux program that starts the Windows test program console_child
// (CONSOLE_CHILD) through scripts/wine-run.sh and reads the screen back.
//
// WineConsole (a private Xvfb with openbox, scripts/with-display.sh): the
// frame is shown exactly, in a window and on a full screen, on either
// present path, 2x2 device pixels a pixel on a display scaled to 200%; a
// key reaches the console; exit() with a console open ends the program.
// WineModes (Xorg with the dummy driver, scripts/with-xorg.sh, whose
// desktop is 1920x1080): a full screen that changed the mode gives it back
// however the program ends, the guard's part included.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool...) would break its headers.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pattern.h"
#include "wine_child.h"
#include "x11_probe.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A fresh prefix's first program waits for wine to make it (some seconds).
constexpr auto kStartTimeout = 60s;
// exit() with a console open hung for good inside vtr.dll's detach.
constexpr auto kEndTimeout = 20s;

// The wine prefix of one kind of display test, beside the build's own.
std::string prefix(const std::string& kind) { return std::string(WINE_PREFIX_BASE) + "-" + kind; }

// Where the console's frame lies in the window's client area: its top-left
// corner there, and the device pixels per console pixel.
struct Placed {
  int x = 0, y = 0, scale = 1;
};

// The first of the shown pixels (the client area's, row by row) that is not
// the pattern at its place (and black around it), described; "" when none.
std::string first_wrong_pixel(const std::vector<uint32_t>& shown, const ScreenRect& area,
                              int width, int height, Placed at) {
  if (shown.size() != static_cast<size_t>(area.width) * area.height) return "nothing read back";
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const int cx = (x - at.x) / at.scale, cy = (y - at.y) / at.scale;
      const bool inside = x >= at.x && y >= at.y && cx < width && cy < height;
      const uint32_t expected = inside ? pattern(cx, cy) : 0;
      const uint32_t got = shown[static_cast<size_t>(y) * area.width + x];
      if (got == expected) continue;
      std::ostringstream text;
      text << std::hex << "pixel (" << std::dec << x << ", " << y << ") is 0x" << std::hex << got
           << ", not 0x" << expected;
      return text.str();
    }
  }
  return "";
}

// The size of the mode of the display's first active CRTC, as XRandR tells it.
struct Size {
  int width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

Size current_mode() {
  static Display* display = XOpenDisplay(nullptr);
  Size size;
  if (!display) return size;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  for (int c = 0; resources && c < resources->ncrtc && size.width == 0; ++c) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[c]);
    if (crtc && crtc->mode) size = {static_cast<int>(crtc->width), static_cast<int>(crtc->height)};
    if (crtc) XRRFreeCrtcInfo(crtc);
  }
  if (resources) XRRFreeScreenResources(resources);
  return size;
}

// path as wine names it: Z: is the root of the Linux file system.
std::string windows_path(const fs::path& path) {
  std::string name = "Z:" + path.string();
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

// The processes whose command line starts with this build's
// vtr-mode-guard.exe (the one beside console_child).
int running_guards() {
  const std::string guard =
      windows_path(fs::path(CONSOLE_CHILD).parent_path() / "vtr-mode-guard.exe");
  int count = 0;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    std::ifstream command(entry.path() / "cmdline");
    std::string first;
    if (std::getline(command, first, '\0') && first == guard) ++count;
  }
  return count;
}

class WineTest : public testing::Test {
 protected:
  static void TearDownTestSuite() {
    for (const std::string& used : {prefix("console"), prefix("scaled"), prefix("modes")})
      if (fs::exists(used)) end_wine_prefix(used, 30s);
  }

  // Starts console_child OUTPUT WIDTH HEIGHT HOW OPTIONS... in the prefix,
  // and waits until its console is up: false, with what it said, if not.
  // A program that calls exit() runs under cmd, whose exit status is then
  // the program's Windows exit code: wine ends the Linux process of a
  // program that exits while other threads of it run (Direct3D's) with
  // SIGKILL now and then, after its exit code is set.
  ::testing::AssertionResult start(const std::string& kind, const std::string& output, int width,
                                   int height, const std::string& how,
                                   const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments = {output, std::to_string(width), std::to_string(height),
                                          how};
    arguments.insert(arguments.end(), options.begin(), options.end());
    if (how == "exit") {
      std::string line = windows_path(CONSOLE_CHILD);
      for (const std::string& argument : arguments) line += " " + argument;  // no spaces in them
      child_.emplace(WINE_RUN, prefix(kind), "cmd",
                     std::vector<std::string>{"/v:on", "/c", line + " & exit !errorlevel!"});
    } else {
      child_.emplace(WINE_RUN, prefix(kind), CONSOLE_CHILD, arguments);
    }
    const std::optional<std::string> said = child_->line(kStartTimeout);
    const std::string up = "up " + std::to_string(width) + " " + std::to_string(height);
    if (said == up) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "console_child said " << (said ? *said : "nothing");
  }

  X11Probe probe_;
  std::optional<WineChild> child_;
};

// ---------------------------------------------------------------------------
// Pixels, keys and the end of the program, on Xvfb

enum class Where { top_left, centred };

struct ShowCase {
  const char* name;
  const char* output;
  int width, height;
  std::vector<std::string> options;
  Where where;
  int scale;
};

// The screen is 1280x1024; a full screen there keeps the display's one mode.
const ShowCase kShowCases[] = {
    {"a window, placed by the secondary path", "window", 320, 200, {}, Where::top_left, 1},
    {"a window from its own pixels (the direct path)", "window", 320, 200,
     {"windowed primary direct"}, Where::top_left, 1},
    {"a full screen, 1:1 at the top left", "fullscreen", 640, 480, {}, Where::top_left, 1},
    {"a full screen, 1:1 centred", "fullscreen", 640, 480, {"center nearest"}, Where::centred, 1},
    {"a full screen, stretched twice each way", "fullscreen", 640, 512, {"default stretch"},
     Where::top_left, 2},
    {"a full screen from its own pixels (the direct path)", "fullscreen", 640, 480,
     {"fullscreen primary direct"}, Where::top_left, 1},
};

class WineConsole : public WineTest {
 protected:
  // The console's window once it is up, and, for a full screen, covers the
  // screen; 0 when it did not come.
  Window shown_window(bool fullscreen) {
    const Window window = probe_.wait_for_window(static_cast<unsigned long>(child_->pid()));
    if (!window || !fullscreen) return window;
    const ScreenRect screen = probe_.screen();
    const bool covers = eventually([&] {
      const ScreenRect at = probe_.geometry(window);
      return probe_.fullscreen(window) && at.x == 0 && at.y == 0 && at.width == screen.width &&
             at.height == screen.height;
    });
    return covers ? window : 0;
  }

  // Waits until the window shows the frame at its place; "" then, else the
  // first pixel that is still wrong.
  std::string shows_frame(Window window, int width, int height, Where where, int scale) {
    std::string wrong;
    eventually([&] {
      const ScreenRect area = probe_.geometry(window);
      const Placed at = where == Where::top_left
                            ? Placed{0, 0, scale}
                            : Placed{(area.width - width * scale) / 2,
                                     (area.height - height * scale) / 2, scale};
      wrong = first_wrong_pixel(probe_.pixels(area), area, width, height, at);
      return wrong.empty();
    });
    return wrong;
  }
};

TEST_F(WineConsole, ShowsTheFrameExactlyAndTakesAKey) {
  for (const ShowCase& c : kShowCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(start("console", c.output, c.width, c.height, "close", c.options));
    const Window window = shown_window(std::string(c.output) == "fullscreen");
    ASSERT_NE(window, 0u) << "no console window, or not over the whole screen";
    EXPECT_EQ(shows_frame(window, c.width, c.height, c.where, c.scale), "");
    // A key closes the console, and the program ends.
    EXPECT_TRUE(probe_.type_key(window, "space"));
    EXPECT_EQ(child_->wait(kEndTimeout), 0);
  }
}

// On a display scaled to 200% (wine's LogPixels at 192) a 320x200 window is
// 640x400 device pixels, and each console pixel 2x2 of them: the process is
// DPI aware, and sizes are in the desktop's logical pixels.
TEST_F(WineConsole, OnAScaledDisplayEachPixelIsWholeDevicePixels) {
  WineChild scale(WINE_RUN, prefix("scaled"), "reg",
                  {"add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                   "/d", "192", "/f"});
  ASSERT_EQ(scale.wait(kStartTimeout), 0);
  ASSERT_TRUE(start("scaled", "window", 320, 200, "close"));
  const Window window = shown_window(false);
  ASSERT_NE(window, 0u);
  const ScreenRect area = probe_.geometry(window);
  EXPECT_EQ(area.width, 640);
  EXPECT_EQ(area.height, 400);
  EXPECT_EQ(shows_frame(window, 320, 200, Where::top_left, 2), "");
  EXPECT_TRUE(probe_.type_key(window, "space"));
  EXPECT_EQ(child_->wait(kEndTimeout), 0);
}

TEST_F(WineConsole, ExitWithAConsoleOpenEndsTheProgram) {
  for (const char* output : {"window", "fullscreen"}) {
    SCOPED_TRACE(output);
    ASSERT_TRUE(start("console", output, 640, 480, "exit"));
    EXPECT_EQ(child_->wait(kEndTimeout), 0) << "still running: exit() hangs";
  }
}

// ---------------------------------------------------------------------------
// The desktop mode, on a display with real modes

struct EndCase {
  const char* name;
  const char* how;  // console_child's
  bool killed;      // killed once its console is up
  bool key;         // a key closes its console once it is up
};

const EndCase kEndCases[] = {
    {"killed (kill -9 of its wine process)", "wait", true, false},
    {"exit() with the full screen up", "exit", false, false},
    {"its console closed by a key", "close", false, true},
};

class WineModes : public WineTest {
 protected:
  void SetUp() override {
    if (!(current_mode() == kDesktop)) GTEST_SKIP() << "needs the 1920x1080 dummy display";
  }
  static constexpr Size kDesktop{1920, 1080};
};

TEST_F(WineModes, AFullScreenGivesTheDesktopModeBackHoweverTheProgramEnds) {
  for (const EndCase& c : kEndCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(start("modes", "fullscreen", 640, 480, c.how));
    if (c.killed || c.key) {
      EXPECT_EQ(current_mode(), (Size{640, 480}));
      EXPECT_EQ(running_guards(), 1) << "one guard while the mode is changed";
    }
    if (c.killed) child_->kill_now();
    if (c.key) {
      const Window window = probe_.wait_for_window(static_cast<unsigned long>(child_->pid()));
      EXPECT_TRUE(probe_.type_key(window, "space"));
    }
    const std::optional<int> status = child_->wait(kEndTimeout);
    EXPECT_EQ(status, c.killed ? -SIGKILL : 0);
    EXPECT_TRUE(eventually([] { return current_mode() == kDesktop; }, 10s))
        << "the mode stayed " << current_mode().width << "x" << current_mode().height;
    EXPECT_TRUE(eventually([] { return running_guards() == 0; }, 10s)) << "the guard stayed";
  }
}

}  // namespace
