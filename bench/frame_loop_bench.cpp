// The whole frame loop of "Ball madness" (1000 balls, clear, fade, copy,
// update, message handling, key poll), run by RunBalls itself, against the
// least a frame must cost: one fade pass plus the shortest present of the
// same frame. On a display (the sdl2 console needs one):
//
//     scripts/with-display.sh build/bench/frame_loop_bench
//
// For each size the loop runs on an sdl2 window console and on a headless
// memory console, both with "unsynchronized update". The minimal present is
// a loop written straight on SDL2 that streams the loop's last frame into a
// texture and presents it without waiting for the retrace, then drains the
// event queue; for the memory console, whose presenting is a copy into
// memory, a memcpy of the frame is given as well. Every figure is the median
// of several rounds, the kinds taken in turn within each round, so that the
// ratios compare times measured side by side. The goal: the loop's frame
// time at most 1.2 times fade plus the minimal present.
#include <FL/Fl.H>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "UnitFormMain.h"
#include "UnitFormVTRSetup.h"
#include "Unit_Tfader.h"
#include "Unit_Vistrel.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;
constexpr double kLoopSeconds = 0.4;
constexpr double kReferenceSeconds = 0.3;
constexpr int kWarmupFrames = 5;
constexpr double kGoal = 1.2;

struct TSize {
  int width, height;
};
constexpr TSize kSizes[] = {{320, 200}, {640, 480}, {1920, 1080}};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Calls `step` until `seconds` have passed; returns the mean time of a call.
double TimePerCall(double seconds, const std::function<void()>& step) {
  const Clock::time_point start = Clock::now();
  long calls = 0;
  Clock::time_point now;
  do {
    step();
    ++calls;
    now = Clock::now();
  } while (Seconds(now - start) < seconds);
  return Seconds(now - start) / calls;
}

// Runs FormMain's loop until `seconds` have passed after the warm-up frames
// and returns the mean frame time. The loop is ended from its own message
// handling, where a key or the close box would end it.
double TimeLoopFrame(double seconds) {
  struct THook {
    double seconds;
    int frames = 0;
    int timed = 0;
    Clock::time_point start{};
    double frame_time = 0;
  } hook{seconds, 0, 0, {}, 0};
  auto each_frame = [](void* data) {
    auto& h = *static_cast<THook*>(data);
    ++h.frames;
    if (h.frames == kWarmupFrames) h.start = Clock::now();
    if (h.frames <= kWarmupFrames) return;
    ++h.timed;
    const double elapsed = Seconds(Clock::now() - h.start);
    if (elapsed >= h.seconds) {
      h.frame_time = elapsed / h.timed;
      FormMain->StopBalls();
    }
  };
  Fl::add_check(each_frame, &hook);
  FormMain->Show();
  FormMain->RunBalls();
  Fl::remove_check(each_frame, &hook);
  return hook.frame_time;
}

// The surface's pixels as the loop left them.
std::vector<std::uint32_t> LastFrame(const TSize& size) {
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(size.width) * size.height);
  const std::uint32_t* pixels = SurfaceLock(FormVTRSetup->Surface);
  if (pixels) std::copy(pixels, pixels + frame.size(), frame.begin());
  SurfaceUnlock(FormVTRSetup->Surface);
  return frame;
}

// The fade's cost depends on what the frame holds (black stretches go
// faster), so every pass starts from the loop's own last frame; only the pass
// is timed.
double TimeFade(const TSize& size, const std::vector<std::uint32_t>& frame) {
  std::vector<std::uint32_t> work(frame.size());
  Tfader fader;
  fader.Pixels = work.data();
  fader.Width = size.width;
  fader.Height = size.height;
  fader.Size = size.width * size.height;
  std::vector<double> passes;
  const Clock::time_point start = Clock::now();
  do {
    std::copy(frame.begin(), frame.end(), work.begin());
    const Clock::time_point before = Clock::now();
    fader.Fade();
    passes.push_back(Seconds(Clock::now() - before));
  } while (Seconds(Clock::now() - start) < kReferenceSeconds);
  return Median(passes);
}

double TimeMemcpyPresent(const std::vector<std::uint32_t>& frame) {
  std::vector<std::uint32_t> shown(frame.size());
  return TimePerCall(kReferenceSeconds, [&] {
    std::memcpy(shown.data(), frame.data(), frame.size() * sizeof frame[0]);
    asm volatile("" : : "r"(shown.data()) : "memory");
  });
}

// The shortest present of a frame on SDL2: a window, a renderer without
// vsync and a streaming texture of the frame's size.
class TMinimalSdl2 {
 public:
  explicit TMinimalSdl2(const TSize& size) : size_(size) {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    window_ = SDL_CreateWindow("minimal sdl2", 0, 0, size.width, size.height, 0);
    renderer_ = window_ ? SDL_CreateRenderer(window_, -1, 0) : nullptr;
    texture_ = renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                             SDL_TEXTUREACCESS_STREAMING, size.width, size.height)
                         : nullptr;
    if (!texture_) std::fprintf(stderr, "minimal sdl2: %s\n", SDL_GetError());
  }
  ~TMinimalSdl2() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  TMinimalSdl2(const TMinimalSdl2&) = delete;
  TMinimalSdl2& operator=(const TMinimalSdl2&) = delete;

  double TimePresent(const std::vector<std::uint32_t>& frame) {
    if (!texture_) return 0;
    return TimePerCall(kReferenceSeconds, [&] {
      SDL_UpdateTexture(texture_, nullptr, frame.data(), size_.width * 4);
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_RenderPresent(renderer_);
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
      }
    });
  }

 private:
  TSize size_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

// A console on the named backend, open at `size` in the program's format,
// with its surface, put where the frame loop finds them.
class TBenchConsole {
 public:
  TBenchConsole(const char* backend, const TSize& size) {
    setenv("VTR_DISPLAY", backend, 1);
    console_ = ConsoleCreate();
    const std::string options[] = {"windowed output", "unsynchronized update",
                                   "default width " + std::to_string(size.width),
                                   "default height " + std::to_string(size.height)};
    for (const std::string& option : options) ConsoleOption(console_, option.c_str());
    format_ = FormatCreateDirect(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    ConsoleOpenFormat(console_, "Corvane example", format_, 0);
    surface_ = SurfaceCreate(size.width, size.height, format_);
    FormVTRSetup->Console = console_;
    FormVTRSetup->Surface = surface_;
  }
  ~TBenchConsole() {
    FormVTRSetup->Console = 0;
    FormVTRSetup->Surface = 0;
    SurfaceDestroy(surface_);
    FormatDestroy(format_);
    ConsoleDestroy(console_);
  }
  TBenchConsole(const TBenchConsole&) = delete;
  TBenchConsole& operator=(const TBenchConsole&) = delete;

 private:
  std::uint32_t console_ = 0, format_ = 0, surface_ = 0;
};

// The toolkit's part of a frame: the copy into the console and its update.
double TimeCopyUpdate() {
  return TimePerCall(kReferenceSeconds, [] {
    SurfaceCopy(FormVTRSetup->Surface, FormVTRSetup->Console);
    ConsoleUpdate(FormVTRSetup->Console);
  });
}

struct TFigures {
  std::vector<double> loop, fade, copy_update, present;
};

// One line: the loop's rate and time, what its parts cost alone (the rest is
// the loop's own work: the balls, the black rows, message handling and the
// key poll), and its time against fade plus the minimal SDL2 present (the
// goal) and, for the memory console, against fade plus a memcpy.
void Report(const TSize& size, const char* console, const TFigures& f, double sdl2_present,
            const double* memcpy_present) {
  const double loop = Median(f.loop), fade = Median(f.fade), copy_update = Median(f.copy_update);
  const double ratio = loop / (fade + sdl2_present);
  std::printf("%4dx%-4d  %-6s  %8.0f  %8.3f  %8.3f  %8.3f  %8.3f  %8.3f  %6.2f %-6s", size.width,
              size.height, console, 1 / loop, loop * 1e3, fade * 1e3, copy_update * 1e3,
              (loop - fade - copy_update) * 1e3, sdl2_present * 1e3, ratio,
              ratio <= kGoal ? "met" : "missed");
  if (memcpy_present) {
    std::printf("  %8.3f  %6.2f", *memcpy_present * 1e3, loop / (fade + *memcpy_present));
  }
  std::printf("\n");
}

// One round: the loop, then the references on the frame it left.
template <class Present>
void Round(const TSize& size, TFigures& figures, Present present) {
  figures.loop.push_back(TimeLoopFrame(kLoopSeconds));
  const std::vector<std::uint32_t> frame = LastFrame(size);
  figures.fade.push_back(TimeFade(size, frame));
  figures.copy_update.push_back(TimeCopyUpdate());
  figures.present.push_back(present(frame));
}

void BenchSize(const TSize& size) {
  TFigures sdl2, memory;
  {
    const TBenchConsole console("sdl2", size);
    TMinimalSdl2 minimal(size);
    for (int round = 0; round < kRounds; ++round) {
      Round(size, sdl2, [&](const auto& frame) { return minimal.TimePresent(frame); });
    }
  }
  {
    const TBenchConsole console("memory", size);
    for (int round = 0; round < kRounds; ++round) Round(size, memory, TimeMemcpyPresent);
  }
  const double sdl2_present = Median(sdl2.present), memcpy_present = Median(memory.present);
  Report(size, "memory", memory, sdl2_present, &memcpy_present);
  Report(size, "sdl2", sdl2, sdl2_present, nullptr);
}

}  // namespace

int main() {
  forms::TApplication application;
  forms::Application->CreateForm(FormVTRSetup);
  forms::Application->CreateForm(FormMain);
  // Errors go to stderr, not into the setup form's modal box.
  SetErrorHandler(nullptr);
  // The setup form's own console waits aside while the bench's consoles run.
  const std::uint32_t own_console = FormVTRSetup->Console;
  FormMain->CheckBoxClear->SetChecked(true);
  FormMain->CheckBoxFade->SetChecked(true);

  std::printf(
      "frame loop: %d balls, clear and fade on, unsynchronized update; times in ms, medians of\n"
      "%d rounds. copy+upd: the console's SurfaceCopy and ConsoleUpdate alone; rest: the loop's\n"
      "own work. ratio: loop / (fade + minimal SDL2 present), goal at most %.1f; for the memory\n"
      "console also loop / (fade + memcpy of the frame).\n",
      BallCount, kRounds, kGoal);
  std::printf("%-9s  %-6s  %8s  %8s  %8s  %8s  %8s  %8s  %6s %-6s  %8s  %6s\n", "size", "console",
              "loop fps", "loop", "fade", "copy+upd", "rest", "sdl2 min", "ratio", "", "memcpy",
              "ratio");
  for (const TSize& size : kSizes) BenchSize(size);
  FormVTRSetup->Console = own_console;
  return 0;
}
