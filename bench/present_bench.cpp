// Presenting frames in a real window against the X server's own limit. Two
// 1920x1080 windows must fit side by side, so give the display a wide screen:
//
//     WITH_DISPLAY_SCREEN=3900x1200x24 scripts/with-display.sh build/bench/present_bench
//
// For each size and console depth, a console opened with the default
// options and "unsynchronized update" runs SurfaceCopy + ConsoleUpdate of a
// 32-bit surface, and beside it, both fully visible, XShmReference shows the
// same frame (memcpy into a MIT-SHM image, XShmPutImage, XSync). The two are
// timed in turn, several rounds each, and each ratio is of the medians of
// this one run. The goal for a 32-bit console: at most 1.3 times the
// reference (1.0 hoped for); the 16-bit console, which converts each
// pixel, is given as a figure. The resident memory of the process comes
// with it: before the first console and while each console is open.
// VTR_BENCH_OPTION adds one console option (say "windowed primary direct").
#include <SDL.h>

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
constexpr int kRounds = 7;
constexpr double kSeconds = 0.25;
constexpr double kGoal = 1.3;
constexpr int kGap = 16;  // pixels between the two windows

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{640, 480}, {1920, 1080}};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Calls step for about kSeconds after a few untimed calls; the mean time of a call.
double time_per_call(const std::function<void()>& step) {
  for (int i = 0; i < 5; ++i) step();
  const Clock::time_point start = Clock::now();
  long calls = 0;
  double elapsed = 0;
  do {
    step();
    ++calls;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < kSeconds);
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
};

std::vector<std::string> console_options(const Size& size, int32_t bits) {
  std::vector<std::string> options = {
      "unsynchronized update", "default width " + std::to_string(size.width),
      "default height " + std::to_string(size.height), "default bits " + std::to_string(bits)};
  if (const char* extra = std::getenv("VTR_BENCH_OPTION")) options.emplace_back(extra);
  return options;
}

// One console of bits beside the reference, timed in turn.
Result measure(const Size& size, int32_t bits, const std::vector<uint32_t>& frame) {
  Result result;
  const vtr_console console = vtr_console_create();
  const vtr_format program = vtr_format_create_direct(32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
  for (const std::string& option : console_options(size, bits))
    vtr_console_option(console, option.c_str());
  const vtr_surface surface = vtr_surface_create(size.width, size.height, program);
  if (!console || !surface || !vtr_console_open_format(console, kTitle, program, 0)) {
    std::fprintf(stderr, "present bench: the console cannot open\n");
  } else {
    auto* pixels = static_cast<uint32_t*>(vtr_surface_lock(surface));
    std::copy(frame.begin(), frame.end(), pixels);
    vtr_surface_unlock(surface);
    const auto copy_update = [&] {
      vtr_surface_copy(surface, console);
      vtr_console_update(console);
    };
    time_per_call(copy_update);  // the window manager places the window meanwhile
    int x = 0, y = 0;
    if (SDL_Window* window = shown_sdl_window(kTitle)) SDL_GetWindowPosition(window, &x, &y);
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(0, &screen) == 0 && x + 2 * size.width + kGap > screen.w)
      std::fprintf(stderr, "present bench: the screen is too narrow for the windows side by side"
                           " (WITH_DISPLAY_SCREEN=3900x1200x24)\n");
    XShmReference reference(x + size.width + kGap, y, size.width, size.height);
    if (!reference.problem().empty())
      std::fprintf(stderr, "present bench: %s\n", reference.problem().c_str());
    result.memory = resident_mb();
    std::vector<double> consoles, references;
    for (int round = 0; round < kRounds; ++round) {
      consoles.push_back(time_per_call(copy_update));
      references.push_back(time_per_call([&] { reference.present(frame.data()); }));
    }
    result.console = median(consoles);
    result.reference = median(references);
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
      "XShmPutImage + XSync in a window beside it; ms, medians of %d rounds; goal for 32 bits:\n"
      "ratio at most %.1f. Resident memory before the first console: %.1f MB.\n\n",
      kRounds, kGoal, before);
  std::printf("%-9s  %4s  %8s  %8s  %6s %-6s  %s\n", "size", "bits", "console", "xshm", "ratio", "",
              "resident MB (over before)");
  for (const Size& size : kSizes) {
    const std::vector<uint32_t> frame = test_frame(size);
    for (const int32_t bits : {32, 16}) {
      const Result r = measure(size, bits, frame);
      const double ratio = r.reference > 0 ? r.console / r.reference : 0;
      std::printf("%4dx%-4d  %4d  %8.3f  %8.3f  %6.2f %-6s  %.1f (+%.1f)\n", size.width,
                  size.height, bits, r.console * 1e3, r.reference * 1e3, ratio,
                  bits != 32 ? "" : ratio <= kGoal ? "met" : "missed", r.memory, r.memory - before);
    }
  }
  return 0;
}
