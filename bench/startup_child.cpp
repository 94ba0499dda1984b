// The program that startup_bench starts, once per sample: a console the way
// the program uses one, or SDL's own window surface for comparison.
//
//     startup_child vtr [--wait MS] [OPTION...]
//     startup_child sdl
//
// vtr: creates a console (the program does that when it starts), waits MS
// milliseconds (the user's time before Start), sends each OPTION, opens a
// 320x200 window of 32-bit pixels, copies one frame of a pattern into it and
// updates it once. sdl: an SDL window of the same size, its window surface
// filled with the same pattern and updated once. Either way the update
// returns after the X server has taken the frame (both end in XSync).
//
// It prints one line of CLOCK_MONOTONIC times in nanoseconds, shared with
// the bench across the exec, and its peak memory:
//
//     created NS open NS shown NS peak KB children KB
//
// created: after the console was created; open: when the open began; shown:
// after the first update returned; peak: this process's VmHWM then; children:
// the largest peak of its child processes that have ended (the GL probe's,
// when it ran; 0 when none did).
#include <SDL.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "vtr.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;

int64_t now_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

long peak_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

long children_peak_kb() {
  rusage usage{};
  return getrusage(RUSAGE_CHILDREN, &usage) == 0 ? usage.ru_maxrss : 0;
}

// x-8-8-8 pixels that differ across the frame, none of them black.
void fill_pattern(void* pixels, int pitch) {
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<char*>(pixels) + y * pitch);
    for (int x = 0; x < kWidth; ++x)
      row[x] = 0x404040u | static_cast<uint32_t>(x << 16 | y << 8 | ((x + y) & 0xFF));
  }
}

void report(int64_t created, int64_t open, int64_t shown) {
  std::printf("created %lld open %lld shown %lld peak %ld children %ld\n",
              static_cast<long long>(created), static_cast<long long>(open),
              static_cast<long long>(shown), peak_kb(), children_peak_kb());
  std::fflush(stdout);
}

int run_console(int argc, char** argv) {
  int wait_ms = 0;
  std::vector<const char*> options;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--wait") == 0 && i + 1 < argc) wait_ms = std::atoi(argv[++i]);
    else options.push_back(argv[i]);
  }
  const vtr_console console = vtr_console_create();
  const int64_t created = now_ns();
  if (!console) return 1;
  if (wait_ms > 0) usleep(static_cast<useconds_t>(wait_ms) * 1000);
  const int64_t open = now_ns();
  for (const char* option : options)
    if (!vtr_console_option(console, option)) return 1;
  const vtr_format format = vtr_format_create_direct(32, 0xFF0000, 0xFF00, 0xFF, 0);
  if (!vtr_console_open_format(console, "startup bench", format, 0)) return 1;
  const vtr_surface surface = vtr_surface_create(kWidth, kHeight, format);
  fill_pattern(vtr_surface_lock(surface), kWidth * 4);
  vtr_surface_unlock(surface);
  if (!vtr_surface_copy(surface, console) || !vtr_console_update(console)) return 1;
  report(created, open, now_ns());
  vtr_surface_destroy(surface);
  vtr_console_destroy(console);
  return 0;
}

int run_sdl() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  const int64_t created = now_ns();
  SDL_Window* window = SDL_CreateWindow("startup bench", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface || SDL_LockSurface(surface) != 0) return 1;
  fill_pattern(surface->pixels, surface->pitch);
  SDL_UnlockSurface(surface);
  if (SDL_UpdateWindowSurface(window) != 0) return 1;
  report(created, created, now_ns());
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "vtr") == 0) return run_console(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "sdl") == 0) return run_sdl();
  std::fprintf(stderr, "usage: startup_child vtr [--wait MS] [OPTION...] | startup_child sdl\n");
  return 2;
}
