// Presenting frames in a real window against the X server's own limit. Two
// 1920x1080 windows must fit side by side, title bars and frames included,
// so give the display a wide screen:
//
//     WITH_DISPLAY_SCREEN=3900x1200x24 scripts/with-display.sh build/bench/present_bench
//
// For each size and console depth, a console opened with the default
// options and "unsynchronized update" runs SurfaceCopy + ConsoleUpdate of a
// 32-bit surface, and beside it XShmReference shows the same frame (memcpy
// into a MIT-SHM image, XShmPutImage, XSync). The console's window goes to
// the top left of the screen and the reference's beside it, and the X
// server is asked where they ended up: the server copies only what shows,
// so the bench stops with an error (exit status 1) when either window is
// not wholly on the screen or is partly covered, before and after it
// measures. The two are timed in turn, in short rounds so that a burst of
// load elsewhere falls on both alike, and each ratio is of the medians of
// this one run. The goal for 32- and 16-bit consoles at 640x480 and
// 1920x1080: at most 1.3 times the reference (1.0 hoped for); the other
// rows are figures. The resident memory of the process comes with it:
// before the first console and while each console is open.
// VTR_BENCH_OPTION adds one console option (say "windowed primary direct").
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "vtr.h"
#include "xshm_reference.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kTitle[] = "present bench";
constexpr int kRounds = 15;
constexpr double kSeconds = 0.12;
constexpr double kGoal = 1.3;
// Where the console's window goes, and the pixels between its client area
// and the reference's.
constexpr int kLeft = 8, kTop = 40, kGap = 16;

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{320, 200}, {640, 480}, {1920, 1080}};
constexpr int32_t kDepths[] = {32, 16, 15, 8};

bool has_goal(const Size& size, int32_t bits) {
  return (bits == 32 || bits == 16) && size.width >= 640;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Calls step for about seconds after a few untimed calls; the mean time of a call.
double time_per_call(const std::function<void()>& step, double seconds = kSeconds) {
  for (int i = 0; i < 5; ++i) step();
  const Clock::time_point start = Clock::now();
  long calls = 0;
  double elapsed = 0;
  do {
    step();
    ++calls;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  return elapsed / calls;
}

// A picture rather than one colour, so that nothing is cheaper for being flat.
std::vector<uint32_t> test_frame(const Size& size) {
  std::vector<uint32_t> frame(static_cast<size_t>(size.width) * size.height);
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      frame[static_cast<size_t>(y) * size.width + x] =
          static_cast<uint32_t>((x * 255 / size.width) << 16 | (y * 255 / size.height) << 8 |
                                ((x + y) & 0xFF));
  return frame;
}

struct Result {
  double console = 0, reference = 0, memory = 0;
  std::string problem;  // why nothing was measured
};

std::vector<std::string> console_options(const Size& size, int32_t bits) {
  std::vector<std::string> options = {
      "unsynchronized update", "default width " + std::to_string(size.width),
      "default height " + std::to_string(size.height), "default bits " + std::to_string(bits)};
  if (const char* extra = std::getenv("VTR_BENCH_OPTION")) options.emplace_back(extra);
  return options;
}

// The console's X window and the connection SDL has it on.
struct X11Window {
  Display* display = nullptr;
  Window window = 0;
};

X11Window x11_window(SDL_Window* console) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(console, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  return {info.info.x11.display, info.info.x11.window};
}

// Where the window's client area is on the screen, as the X server has it.
void client_place(const X11Window& x11, int& x, int& y) {
  Window child = 0;
  XTranslateCoordinates(x11.display, x11.window, DefaultRootWindow(x11.display), 0, 0, &x, &y,
                        &child);
}

// Empty while both windows are wholly visible, else what is wrong.
std::string windows_problem(const X11Window& console, const XShmReference& reference) {
  if (!console.display) return "the console's window is not an X11 one";
  std::string problem = visibility_problem(console.display, console.window);
  if (!problem.empty()) return "the console's window: " + problem;
  problem = reference.visibility_problem();
  return problem.empty() ? "" : "the reference's window: " + problem;
}

// One console of bits beside the reference, timed in turn.
Result measure(const Size& size, int32_t bits, const std::vector<uint32_t>& frame) {
  Result result;
  const vtr_console console = vtr_console_create();
  const vtr_format program = vtr_format_create_direct(32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
  for (const std::string& option : console_options(size, bits))
    vtr_console_option(console, option.c_str());
  const vtr_surface surface = vtr_surface_create(size.width, size.height, program);
  SDL_Window* window = nullptr;
  if (!console || !surface || !vtr_console_open_format(console, kTitle, program, 0) ||
      !(window = shown_sdl_window(kTitle))) {
    result.problem = "the console cannot open";
  } else {
    auto* pixels = static_cast<uint32_t*>(vtr_surface_lock(surface));
    std::copy(frame.begin(), frame.end(), pixels);
    vtr_surface_unlock(surface);
    const auto copy_update = [&] {
      vtr_surface_copy(surface, console);
      vtr_console_update(console);
    };
    // Untimed updates while the window manager puts the window's frame at
    // the top left; the reference goes beside its client area.
    const X11Window x11 = x11_window(window);
    int x = kLeft, y = kTop;
    SDL_SetWindowPosition(window, kLeft, kTop);
    time_per_call(copy_update, 0.1);
    if (x11.display) client_place(x11, x, y);
    XShmReference reference(x + size.width + kGap, y, size.width, size.height);
    const auto present = [&] { reference.present(frame.data()); };
    const auto check = [&] {
      const std::string problem = windows_problem(x11, reference);
      return problem.empty() ? problem
                             : problem + "; side by side here the windows need a screen of at least " +
                                   std::to_string(x + 2 * size.width + kGap + kLeft) + "x" +
                                   std::to_string(y + size.height + kLeft);
    };
    result.problem = reference.problem();
    if (result.problem.empty()) {
      time_per_call(present, 0.05);
      result.problem = check();
    }
    if (result.problem.empty()) {
      result.memory = resident_mb();
      std::vector<double> consoles, references;
      for (int round = 0; round < kRounds; ++round) {
        consoles.push_back(time_per_call(copy_update));
        references.push_back(time_per_call(present));
      }
      result.console = median(consoles);
      result.reference = median(references);
      result.problem = check();
    }
  }
  vtr_surface_destroy(surface);
  vtr_format_destroy(program);
  vtr_console_destroy(console);
  return result;
}

}  // namespace

int main() {
  const double before = resident_mb();
  std::printf(
      "SurfaceCopy + ConsoleUpdate (default options, unsynchronized update) against memcpy +\n"
      "XShmPutImage + XSync in a window beside it; ms, medians of %d rounds; goal for 32 and\n"
      "16 bits from 640x480 up: ratio at most %.1f. Resident memory before the first console:\n"
      "%.1f MB.\n\n",
      kRounds, kGoal, before);
  std::printf("%-9s  %4s  %8s  %8s  %6s %-6s  %s\n", "size", "bits", "console", "xshm", "ratio", "",
              "resident MB (over before)");
  for (const Size& size : kSizes) {
    const std::vector<uint32_t> frame = test_frame(size);
    for (const int32_t bits : kDepths) {
      const Result r = measure(size, bits, frame);
      if (!r.problem.empty()) {
        std::fprintf(stderr, "present bench: %dx%d, %d bits: %s\n", size.width, size.height, bits,
                     r.problem.c_str());
        return 1;
      }
      const double ratio = r.console / r.reference;
      std::printf("%4dx%-4d  %4d  %8.3f  %8.3f  %6.2f %-6s  %.1f (+%.1f)\n", size.width,
                  size.height, bits, r.console * 1e3, r.reference * 1e3, ratio,
                  !has_goal(size, bits) ? "" : ratio <= kGoal ? "met" : "missed", r.memory,
                  r.memory - before);
      std::fflush(stdout);
    }
  }
  return 0;
}
