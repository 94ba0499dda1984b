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
#include "reported_errors.h"
#include "vtr.h"
#include "x11_probe.h"

namespace {

using namespace std::chrono_literals;

struct ScreenMode {
  int width = 0, height = 0;
  double hertz = 0;
};

// The mode of the display's active CRTC, as XRandR tells it.
ScreenMode screen_mode() {
  static Display* display = XOpenDisplay(nullptr);
  ScreenMode mode;
  if (!display) return mode;
  XRRScreenResources* resources = XRRGetScreenResources(display, DefaultRootWindow(display));
  for (int c = 0; c < resources->ncrtc && mode.width == 0; ++c) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[c]);
    for (int m = 0; m < resources->nmode && crtc->mode; ++m) {
      const XRRModeInfo& info = resources->modes[m];
      if (info.id != crtc->mode) continue;
      mode = {static_cast<int>(info.width), static_cast<int>(info.height),
              static_cast<double>(info.dotClock) / (info.hTotal * info.vTotal)};
    }
    XRRFreeCrtcInfo(crtc);
  }
  XRRFreeScreenResources(resources);
  return mode;
}

bool is_desktop(const ScreenMode& mode) { return mode.width == 1920 && mode.height == 1080; }

// The processes this thread started that are still alive (or not reaped).
std::vector<pid_t> children() {
  std::ifstream list("/proc/thread-self/children");
  std::vector<pid_t> pids;
  for (pid_t pid; list >> pid;) pids.push_back(pid);
  return pids;
}

// The command line's first word of a process ("" once it is gone).
std::string program_of(pid_t pid) {
  std::ifstream command("/proc/" + std::to_string(pid) + "/cmdline");
  std::string first;
  std::getline(command, first, '\0');
  return first;
}

bool is_guard(pid_t pid) { return program_of(pid).ends_with("/vtr-mode-guard"); }

std::vector<pid_t> guards() {
  std::vector<pid_t> found;
  for (pid_t pid : children())
    if (is_guard(pid)) found.push_back(pid);
  return found;
}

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

// ---------------------------------------------------------------------------
// The program ends some other way

struct Death {
  const char* name;
  const char* how;  // console_child's last argument
  int signal;       // sent to the child's process group (0: none)
};

const Death kDeaths[] = {
    {"exit() with the console open", "exit", 0},
    {"Ctrl+C in its terminal", "wait", SIGINT},
    {"SIGTERM", "wait", SIGTERM},
    {"its terminal hangs up", "wait", SIGHUP},
    {"SIGKILL", "wait", SIGKILL},
    {"a crash", "crash", 0},
};

// Runs console_child (OUTPUT WIDTH HEIGHT HOW) in a process group of its
// own, as a shell runs a job, and returns once its console is up; its pid,
// or 0. Its standard output stays readable through output when asked for.
pid_t start_child(const std::vector<std::string>& arguments, int* output = nullptr) {
  int out[2];
  if (pipe(out) != 0) return 0;
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    signal(SIGINT, SIG_DFL);
    std::vector<char*> argv{const_cast<char*>(CONSOLE_CHILD)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(CONSOLE_CHILD, argv.data());
    _exit(127);
  }
  close(out[1]);
  char line[3] = {};
  const ssize_t got = read(out[0], line, sizeof line);
  if (output) *output = out[0];
  else close(out[0]);
  return got == 3 && std::string(line, 3) == "up\n" ? pid : 0;
}

std::string rest_of(int output) {
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(output, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(output);
  return text;
}

// Orphaned guards come to this process, which can then see them end.
class ProgramEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!is_desktop(screen_mode())) GTEST_SKIP() << "needs the 1920x1080 dummy display";
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }

  // The desktop mode is back and no guard is left (reaped here as orphans).
  static void expect_desktop_and_no_guard() {
    EXPECT_TRUE(eventually([] { return is_desktop(screen_mode()); })) << "still in another mode";
    EXPECT_TRUE(eventually([] {
      while (waitpid(-1, nullptr, WNOHANG) > 0) {}
      return children().empty();
    })) << "a guard or a child outlived the program";
  }
};

TEST_F(ProgramEnd, GivesTheDesktopModeBackHoweverTheProgramEnds) {
  for (const Death& death : kDeaths) {
    SCOPED_TRACE(death.name);
    const pid_t child = start_child({"fullscreen", "640", "480", death.how});
    ASSERT_NE(child, 0) << "the child's full screen did not come up";
    if (death.signal) {
      EXPECT_EQ(screen_mode().width, 640);
      kill(-child, death.signal);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    expect_desktop_and_no_guard();
  }
}

// A child that a program forks and that calls exit() (as after a failed
// exec) used to run libvtr's exit-time teardown on the X connection it
// shares with the program, whose next round trip then failed ("X
// connection broken", status 1), even with the console only created.
TEST_F(ProgramEnd, AForkedChildThatExitsLeavesTheProgramsConsoleWorking) {
  for (const char* output : {"created", "windowed", "fullscreen"}) {
    SCOPED_TRACE(output);
    int said = -1;
    const pid_t program = start_child({output, "640", "480", "fork-exit"}, &said);
    ASSERT_NE(program, 0) << "the console did not come up";
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    EXPECT_EQ(rest_of(said), "alive\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    expect_desktop_and_no_guard();
  }
}

// A child that lives on used to keep the guard's end of its pipe open, so
// the guard did not see the program die and left its mode up.
TEST_F(ProgramEnd, AForkedChildThatLivesOnDoesNotKeepTheGuardWaiting) {
  const pid_t program = start_child({"fullscreen", "640", "480", "fork-live"});
  ASSERT_NE(program, 0) << "the full screen did not come up";
  EXPECT_EQ(screen_mode().width, 640);
  kill(program, SIGKILL);
  ASSERT_EQ(waitpid(program, nullptr, 0), program);
  EXPECT_TRUE(eventually([] { return is_desktop(screen_mode()); })) << "still in another mode";
  kill(-program, SIGKILL);  // the child, in the program's group
  expect_desktop_and_no_guard();
}

}  // namespace
