// The whole frame loop of "Ball madness" (1000 balls, clear, fade, copy,
// update, message handling, key poll), run by RunBalls itself, against the
// least a frame must cost: one fade pass plus the X server's own present of
// the same frame. On a display (the sdl2 console needs one):
//
//     WITH_DISPLAY_SCREEN=3900x1200x24 scripts/with-display.sh build/bench/frame_loop_bench
//
// For each size the loop runs on an sdl2 window console and on a headless
// memory console, both with "unsynchronized update", with fade on and off.
// The reference present is XShmReference: a memcpy of the loop's last frame
// into a MIT-SHM image, XShmPutImage and XSync; for the memory console,
// whose presenting is a copy into memory, a memcpy of the frame is given as
// well. The reference window lies exactly over the console's and is shown
// only while it is timed, so that each presents to the same visible part of
// the screen (the server copies only what shows). Every figure is the
// median of several rounds, the kinds taken in turn within each round, so
// that the ratios compare times measured side by side. The goal: the loop's
// frame time with fade on at most 1.3 times fade plus the reference present
// (1.1 hoped for).
#include <FL/Fl.H>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UnitFormMain.h"
#include "UnitFormVTRSetup.h"
#include "Unit_Tfader.h"
#include "Unit_Vistrel.h"
#include "xshm_reference.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;
constexpr double kLoopSeconds = 0.4;
constexpr double kReferenceSeconds = 0.3;
constexpr double kSettleSeconds = 0.05;
constexpr int kWarmupFrames = 5;
constexpr double kGoal = 1.3;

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

constexpr char kConsoleTitle[] = "Corvane example";

// The X server's own present of a frame, in a window that covers the
// console's window exactly and shows only while it presents.
class TReferencePresent {
 public:
  explicit TReferencePresent(const TSize& size) : size_(size) {
    int x = 0, y = 0;
    if (SDL_Window* console = shown_sdl_window(kConsoleTitle)) {
      SDL_GetWindowPosition(console, &x, &y);
    } else {
      std::fprintf(stderr, "reference: the console's window is not found\n");
    }
    reference_ = std::make_unique<XShmReference>(x, y, size.width, size.height, true);
    if (!reference_->problem().empty())
      std::fprintf(stderr, "reference: %s\n", reference_->problem().c_str());
  }

  double TimePresent(const std::vector<std::uint32_t>& frame) {
    if (!reference_->problem().empty()) return 0;
    reference_->show();
    // Under the animation window, as the console is.
    FormMain->Show();
    Fl::flush();
    const auto present = [&] { reference_->present(frame.data()); };
    // Untimed presents while the window manager settles the stacking.
    TimePerCall(kSettleSeconds, present);
    const double time = TimePerCall(kReferenceSeconds, present);
    reference_->hide();
    return time;
  }

 private:
  TSize size_;
  std::unique_ptr<XShmReference> reference_;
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
    ConsoleOpenFormat(console_, kConsoleTitle, format_, 0);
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
  std::vector<double> loop, loop_without_fade, fade, copy_update, present;
};

// One line: the loop's rate with fade on and off and its time with fade on,
// what its parts cost alone (the rest is the loop's own work: the balls, the
// black rows, message handling and the key poll), and its time against fade
// plus the reference present (the goal) and, for the memory console,
// against fade plus a memcpy.
void Report(const TSize& size, const char* console, const TFigures& f, double reference,
            const double* memcpy_present) {
  const double loop = Median(f.loop), fade = Median(f.fade), copy_update = Median(f.copy_update);
  const double ratio = loop / (fade + reference);
  std::printf("%4dx%-4d  %-6s  %8.0f  %8.0f  %8.3f  %8.3f  %8.3f  %8.3f  %8.3f  %6.2f %-6s",
              size.width, size.height, console, 1 / loop, 1 / Median(f.loop_without_fade),
              loop * 1e3, fade * 1e3, copy_update * 1e3, (loop - fade - copy_update) * 1e3,
              reference * 1e3, ratio, ratio <= kGoal ? "met" : "missed");
  if (memcpy_present) {
    std::printf("  %8.3f  %6.2f", *memcpy_present * 1e3, loop / (fade + *memcpy_present));
  }
  std::printf("\n");
}

// One round: the loop, then the references on the frame it left.
template <class Present>
void Round(const TSize& size, TFigures& figures, Present present) {
  FormMain->CheckBoxFade->SetChecked(false);
  figures.loop_without_fade.push_back(TimeLoopFrame(kLoopSeconds));
  FormMain->CheckBoxFade->SetChecked(true);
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
    TReferencePresent reference(size);
    for (int round = 0; round < kRounds; ++round) {
      Round(size, sdl2, [&](const auto& frame) { return reference.TimePresent(frame); });
    }
  }
  {
    const TBenchConsole console("memory", size);
    for (int round = 0; round < kRounds; ++round) Round(size, memory, TimeMemcpyPresent);
  }
  const double reference = Median(sdl2.present), memcpy_present = Median(memory.present);
  Report(size, "memory", memory, reference, &memcpy_present);
  Report(size, "sdl2", sdl2, reference, nullptr);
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
      "frame loop: %d balls, clear on, unsynchronized update; fps with fade on and off, times\n"
      "in ms with fade on, medians of %d rounds. copy+upd: the console's SurfaceCopy and\n"
      "ConsoleUpdate alone; rest: the loop's own work. ratio: loop / (fade + X server's present:\n"
      "memcpy, XShmPutImage, XSync), goal at most %.1f; for the memory console also\n"
      "loop / (fade + memcpy of the frame).\n",
      BallCount, kRounds, kGoal);
  std::printf("%-9s  %-6s  %8s  %8s  %8s  %8s  %8s  %8s  %8s  %6s %-6s  %8s  %6s\n", "size",
              "console", "fps fade", "fps none", "loop", "fade", "copy+upd", "rest", "xshm",
              "ratio", "", "memcpy", "ratio");
  for (const TSize& size : kSizes) BenchSize(size);
  FormVTRSetup->Console = own_console;
  return 0;
}
