// The whole frame loop of "Ball madness" (1000 balls, clear, fade, copy,
// update, message handling, key poll), run by RunBalls itself, against the
// least a frame must cost: one fade pass plus the X server's own present of
// the same frame. On a display (the sdl2 console needs one) that holds the
// largest console and its window frame wholly:
//
//     WITH_DISPLAY_SCREEN=2560x1600x24 scripts/with-display.sh build/bench/frame_loop_bench [WxH ...]
//     WITH_DISPLAY_SCREEN=2560x1600x24 scripts/with-display.sh taskset -c 0,1 build/bench/frame_loop_bench 1920x1080
//
// For each size (320x200, 640x480 and 1920x1080 unless sizes are given) the
// loop runs on an sdl2 window console and on a headless memory console, both
// with "unsynchronized update", with fade on and off. Each frame of the loop
// is cut into its parts where they begin and end: the link wraps the
// toolkit's SurfaceLock, SurfaceCopy and ConsoleUpdate and the fader's
// FadeFrame, so the program's own loop runs unchanged and every part is
// timed in the same frames as the whole. Each figure is the median of the
// per-frame figures of all rounds.
//
// The references, taken in every round between the loop's runs: the fade
// alone (Tfader's pass on a copy of the loop's last frame, back to back, on
// the same workers) and the present alone. For the sdl2 console that is
// XShmReference: a memcpy of the frame into a MIT-SHM image, XShmPutImage
// and XSync, in a window that lies exactly over the console's and shows only
// while it is timed, so that each presents to the same visible part of the
// screen; for the memory console, whose presenting is a copy into memory, a
// memcpy of the frame. The goal: the loop with fade on at most 1.15 times
// (fade alone + present alone).
#include <FL/Fl.H>
#include <SDL.h>
#include <sched.h>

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

constexpr int kRounds = 7;
constexpr double kLoopSeconds = 0.4;
constexpr double kReferenceSeconds = 0.3;
constexpr double kSettleSeconds = 0.05;
constexpr int kWarmupFrames = 5;
constexpr double kGoal = 1.15;

struct TSize {
  int width, height;
};
constexpr TSize kSizes[] = {{320, 200}, {640, 480}, {1920, 1080}};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One frame of the loop cut where its parts begin: the lock, the balls and
// the black rows up to the fade (or to the copy with fade off), the fade, the
// unlock and copy, the update, and the rest up to the next frame's lock
// (message handling and the key poll). The parts add up to the frame.
struct TFramePhases {
  double frame, balls, fade, copy, update, rest;
};

// Filled by the wrapped calls below while a loop is timed.
struct TPhaseClock {
  std::vector<TFramePhases>* frames = nullptr;  // null while nothing is timed
  int seen = 0;                                 // frames begun, warm-up included
  Clock::time_point lock{}, fade_begin{}, fade_end{}, copy_begin{}, copy_end{}, update_end{};
  bool faded = false;

  // At a lock: the frame before it, if it was begun while timing, is whole.
  void BeginFrame(Clock::time_point now) {
    if (!frames) return;
    if (seen > kWarmupFrames) {
      const Clock::time_point balls_end = faded ? fade_begin : copy_begin;
      frames->push_back({Seconds(now - lock), Seconds(balls_end - lock),
                         faded ? Seconds(fade_end - fade_begin) : 0.0,
                         Seconds(copy_end - (faded ? fade_end : copy_begin)), Seconds(update_end - copy_end),
                         Seconds(now - update_end)});
    }
    ++seen;
    lock = now;
    faded = false;
  }
};
TPhaseClock phase_clock;

}  // namespace

// The link (-Wl,--wrap) sends the loop's calls here; each takes the time and
// calls the real one.
extern "C" {
std::uint32_t* __real__Z11SurfaceLockj(std::uint32_t surface);
std::int32_t __real__Z11SurfaceCopyjj(std::uint32_t surface, std::uint32_t console);
std::int32_t __real__Z13ConsoleUpdatej(std::uint32_t console);
void __real__Z9FadeFramePjll(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size);

std::uint32_t* __wrap__Z11SurfaceLockj(std::uint32_t surface) {
  phase_clock.BeginFrame(Clock::now());
  return __real__Z11SurfaceLockj(surface);
}

std::int32_t __wrap__Z11SurfaceCopyjj(std::uint32_t surface, std::uint32_t console) {
  phase_clock.copy_begin = Clock::now();
  const std::int32_t result = __real__Z11SurfaceCopyjj(surface, console);
  phase_clock.copy_end = Clock::now();
  return result;
}

std::int32_t __wrap__Z13ConsoleUpdatej(std::uint32_t console) {
  const std::int32_t result = __real__Z13ConsoleUpdatej(console);
  phase_clock.update_end = Clock::now();
  return result;
}

void __wrap__Z9FadeFramePjll(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size) {
  phase_clock.fade_begin = Clock::now();
  __real__Z9FadeFramePjll(pixels, width, size);
  phase_clock.fade_end = Clock::now();
  phase_clock.faded = true;
}
}

namespace {

// Calls `step` until `seconds` have passed; returns the median time of a call.
double TimePerCall(double seconds, const std::function<void()>& step) {
  std::vector<double> calls;
  const Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  do {
    const Clock::time_point before = now;
    step();
    now = Clock::now();
    calls.push_back(Seconds(now - before));
  } while (Seconds(now - start) < seconds);
  return Median(calls);
}

// Runs FormMain's loop for `seconds` after the warm-up frames and adds the
// timed frames to `frames`. The loop is ended from its own message handling,
// where a key or the close box would end it.
void TimeLoop(double seconds, std::vector<TFramePhases>& frames) {
  struct THook {
    double seconds;
    Clock::time_point start{};
  } hook{seconds};
  auto each_frame = [](void* data) {
    auto& h = *static_cast<THook*>(data);
    if (phase_clock.seen == kWarmupFrames) h.start = Clock::now();
    if (phase_clock.seen > kWarmupFrames && Seconds(Clock::now() - h.start) >= h.seconds) FormMain->StopBalls();
  };
  phase_clock = TPhaseClock{};
  phase_clock.frames = &frames;
  Fl::add_check(each_frame, &hook);
  FormMain->Show();
  FormMain->RunBalls();
  Fl::remove_check(each_frame, &hook);
  phase_clock.frames = nullptr;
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

// Whether the console's window, its frame included, lies wholly on the
// screen: the server copies only what shows, so a window partly off screen
// would flatter both the loop and the reference.
bool WhollyOnScreen(SDL_Window* window) {
  int x = 0, y = 0, width = 0, height = 0, top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &width, &height);
  SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
  SDL_Rect screen{};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) return false;
  return x - left >= screen.x && y - top >= screen.y && x + width + right <= screen.x + screen.w &&
         y + height + bottom <= screen.y + screen.h;
}

// The X server's own present of a frame, in a window that covers the
// console's window exactly and shows only while it presents.
class TReferencePresent {
 public:
  explicit TReferencePresent(const TSize& size) {
    SDL_Window* console = shown_sdl_window(kConsoleTitle);
    if (!console) {
      problem_ = "the console's window is not found";
      return;
    }
    if (!WhollyOnScreen(console)) {
      problem_ = "the console's window does not fit on the screen: give a larger WITH_DISPLAY_SCREEN";
      return;
    }
    int x = 0, y = 0;
    SDL_GetWindowPosition(console, &x, &y);
    reference_ = std::make_unique<XShmReference>(x, y, size.width, size.height, true);
    problem_ = reference_->problem();
  }

  const std::string& problem() const { return problem_; }

  double TimePresent(const std::vector<std::uint32_t>& frame) {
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
  std::unique_ptr<XShmReference> reference_;
  std::string problem_;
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

struct TFigures {
  std::vector<TFramePhases> fade_on, fade_off;
  std::vector<double> fade, present;
};

// The median of one part over the frames.
double MedianOf(const std::vector<TFramePhases>& frames, double TFramePhases::*part) {
  std::vector<double> values;
  values.reserve(frames.size());
  for (const TFramePhases& frame : frames) values.push_back(frame.*part);
  return Median(values);
}

// One line per loop: its parts in ms, then the references and the ratio.
void ReportLoop(const TSize& size, const char* console, bool fade_on, const std::vector<TFramePhases>& frames,
                double fade, double present) {
  const double frame = MedianOf(frames, &TFramePhases::frame);
  std::printf("%4dx%-4d  %-6s  %-4s  %6zu  %8.0f  %7.3f  %7.3f  %7.3f  %7.3f  %7.3f  %7.3f", size.width, size.height,
              console, fade_on ? "on" : "off", frames.size(), 1 / frame, frame * 1e3,
              MedianOf(frames, &TFramePhases::balls) * 1e3, MedianOf(frames, &TFramePhases::fade) * 1e3,
              MedianOf(frames, &TFramePhases::copy) * 1e3, MedianOf(frames, &TFramePhases::update) * 1e3,
              MedianOf(frames, &TFramePhases::rest) * 1e3);
  if (fade_on) {
    const double ratio = frame / (fade + present);
    std::printf("  %7.3f  %7.3f  %11.2f  %5.2f %s\n", fade * 1e3, present * 1e3,
                MedianOf(frames, &TFramePhases::fade) / fade, ratio, ratio <= kGoal ? "met" : "missed");
  } else {
    std::printf("  %7s  %7.3f  %11s  %5.2f\n", "", present * 1e3, "", frame / present);
  }
}

void Report(const TSize& size, const char* console, const TFigures& f) {
  const double fade = Median(f.fade), present = Median(f.present);
  ReportLoop(size, console, true, f.fade_on, fade, present);
  ReportLoop(size, console, false, f.fade_off, fade, present);
}

// One round: the loop with fade off and on, then the references on the
// frame it left.
template <class Present>
void Round(const TSize& size, TFigures& figures, Present present) {
  FormMain->CheckBoxFade->SetChecked(false);
  TimeLoop(kLoopSeconds, figures.fade_off);
  FormMain->CheckBoxFade->SetChecked(true);
  TimeLoop(kLoopSeconds, figures.fade_on);
  const std::vector<std::uint32_t> frame = LastFrame(size);
  figures.fade.push_back(TimeFade(size, frame));
  figures.present.push_back(present(frame));
}

bool BenchSize(const TSize& size) {
  TFigures sdl2, memory;
  {
    const TBenchConsole console("sdl2", size);
    TReferencePresent reference(size);
    if (!reference.problem().empty()) {
      std::fprintf(stderr, "frame_loop_bench: %dx%d: %s\n", size.width, size.height, reference.problem().c_str());
      return false;
    }
    for (int round = 0; round < kRounds; ++round) {
      Round(size, sdl2, [&](const auto& frame) { return reference.TimePresent(frame); });
    }
  }
  {
    const TBenchConsole console("memory", size);
    for (int round = 0; round < kRounds; ++round) Round(size, memory, TimeMemcpyPresent);
  }
  Report(size, "sdl2", sdl2);
  Report(size, "memory", memory);
  std::fflush(stdout);
  return true;
}

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// The sizes named on the command line (WxH), or the standard three.
std::vector<TSize> Sizes(int argc, char** argv) {
  std::vector<TSize> sizes;
  for (int i = 1; i < argc; ++i) {
    TSize size{};
    char end = 0;
    if (std::sscanf(argv[i], "%dx%d%c", &size.width, &size.height, &end) != 2 || size.width < 3 ||
        size.height < 3) {
      std::fprintf(stderr, "frame_loop_bench: '%s' is not a size WxH of at least 3x3\n", argv[i]);
      std::exit(2);
    }
    sizes.push_back(size);
  }
  if (sizes.empty()) sizes.assign(std::begin(kSizes), std::end(kSizes));
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<TSize> sizes = Sizes(argc, argv);
  forms::TApplication application;
  forms::Application->CreateForm(FormVTRSetup);
  forms::Application->CreateForm(FormMain);
  // Errors go to stderr, not into the setup form's modal box.
  SetErrorHandler(nullptr);
  // The setup form's own console waits aside while the bench's consoles run.
  const std::uint32_t own_console = FormVTRSetup->Console;
  FormMain->CheckBoxClear->SetChecked(true);

  std::printf(
      "frame loop: %d balls, clear on, unsynchronized update, %d cores. Medians of the per-frame\n"
      "times (ms) of %d rounds: the frame, and its parts in the same frames: balls (lock, erase,\n"
      "move, black rows), fade, copy (unlock, SurfaceCopy), update (ConsoleUpdate), rest (messages,\n"
      "key poll). fade alone: Tfader on the loop's last frame, back to back; present: the X server's\n"
      "own (memcpy, XShmPutImage, XSync) for sdl2, a memcpy of the frame for memory. in/alone: the\n"
      "fade in the loop against the fade alone. ratio: fade on, frame / (fade alone + present),\n"
      "goal at most %.2f; fade off, frame / present.\n",
      BallCount, UsableCores(), kRounds, kGoal);
  std::printf("%-9s  %-6s  %-4s  %6s  %8s  %7s  %7s  %7s  %7s  %7s  %7s  %7s  %7s  %11s  %5s\n", "size", "console",
              "fade", "frames", "fps", "frame", "balls", "fade", "copy", "update", "rest", "alone", "present",
              "in/alone", "ratio");
  bool complete = true;
  for (const TSize& size : sizes) complete = BenchSize(size) && complete;
  FormVTRSetup->Console = own_console;
  return complete ? 0 : 1;
}
