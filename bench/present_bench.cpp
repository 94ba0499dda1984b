// Presenting frames in a real window, on the display that
// scripts/with-display.sh provides:
//
//     scripts/with-display.sh build/bench/present_bench
//
// Each console case runs SurfaceCopy + ConsoleUpdate of a 32-bit frame into
// a windowed console of 32 or 16 bits; the reference case is the shortest
// loop written straight on SDL2 at the same size (streaming texture: lock,
// memcpy, unlock, copy, present, then the event queue). Neither waits for
// the retrace. The closing lines give each console's time over the
// reference's at the same size, from medians measured in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "vtr.h"

namespace {

constexpr uint32_t kFrameColour = 0x00336699;

void sdl2_loop(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Window* window = SDL_CreateWindow("sdl2 loop", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, width, height, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                      SDL_TEXTUREACCESS_STREAMING, width, height)
                                  : nullptr;
  if (!texture) state.SkipWithError(SDL_GetError());
  const std::vector<uint32_t> frame(static_cast<size_t>(width) * height, kFrameColour);
  const size_t row = static_cast<size_t>(width) * 4;
  for (auto _ : state) {
    if (!texture) break;
    void* pixels = nullptr;
    int pitch = 0;
    SDL_LockTexture(texture, nullptr, &pixels, &pitch);
    for (int y = 0; y < height; ++y)
      std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch,
                  frame.data() + static_cast<size_t>(y) * width, row);
    SDL_UnlockTexture(texture);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void console_update(benchmark::State& state) {
  const int32_t bits = static_cast<int32_t>(state.range(0));
  const int32_t width = static_cast<int32_t>(state.range(1));
  const int32_t height = static_cast<int32_t>(state.range(2));
  const vtr_console console = vtr_console_create();
  const vtr_format program = vtr_format_create_direct(32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
  for (const std::string& option :
       {std::string("unsynchronized update"), "default width " + std::to_string(width),
        "default height " + std::to_string(height), "default bits " + std::to_string(bits)})
    vtr_console_option(console, option.c_str());
  const vtr_surface surface = vtr_surface_create(width, height, program);
  if (!console || !surface || !vtr_console_open_format(console, "present bench", program, 0)) {
    state.SkipWithError("the console cannot open");
  } else {
    auto* pixels = static_cast<uint32_t*>(vtr_surface_lock(surface));
    std::fill(pixels, pixels + static_cast<size_t>(width) * height, kFrameColour);
    vtr_surface_unlock(surface);
    for (auto _ : state) {
      vtr_surface_copy(surface, console);
      vtr_console_update(console);
    }
  }
  vtr_surface_destroy(surface);
  vtr_format_destroy(program);
  vtr_console_destroy(console);
}

constexpr int64_t kSizes[][2] = {{640, 480}, {1920, 1080}};

void settle(benchmark::internal::Benchmark* run) {
  run->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

void register_cases() {
  for (const auto& size : kSizes) {
    settle(benchmark::RegisterBenchmark("sdl2_loop", sdl2_loop)->Args({size[0], size[1]}));
    for (const int64_t bits : {32, 16})
      settle(benchmark::RegisterBenchmark("console_update", console_update)
                 ->Args({bits, size[0], size[1]}));
  }
}

// Prints the runs as usual and keeps each median, by name, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.aggregate_name == "median")
        medians_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
  }

  void print_ratios() const {
    std::printf("\nconsole / sdl2 loop (medians of this run; goal for 32 bits: at most 1.10)\n");
    for (const auto& size : kSizes) {
      const std::string at = "/" + std::to_string(size[0]) + "/" + std::to_string(size[1]);
      const auto reference = medians_.find("sdl2_loop" + at);
      if (reference == medians_.end()) continue;
      for (const int bits : {32, 16}) {
        const auto console = medians_.find("console_update/" + std::to_string(bits) + at);
        if (console == medians_.end()) continue;
        std::printf("  %2d-bit console at %lldx%lld: %.3f\n", bits,
                    static_cast<long long>(size[0]), static_cast<long long>(size[1]),
                    console->second / reference->second);
      }
    }
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  register_cases();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
