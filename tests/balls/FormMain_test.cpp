// The animation window and its frame loop, run in-process on the headless
// memory console (VTR_DISPLAY=memory) with the forms on the X display.
//
// A hook on FLTK's check list runs once a frame, inside the loop's message
// handling, where the user's clicks and keys are handled: it compares the
// frame the console has just shown with the frame rebuilt from the balls,
// ticks the boxes for the next frame and ends the run as a user would.
#include <FL/Fl.H>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "UnitFormMain.h"
#include "UnitFormVTRSetup.h"
#include "Unit_Vistrel.h"
#include "rtl/checked.h"
#include "rtl/random.h"

// Every allocation of the process is counted, to show that frames make none.
namespace {
std::size_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
// The compiler takes these for the standard operators, which malloc and free
// must not pair with; here they are the pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace {

// The memory console's test calls, from the toolkit that the binding loaded.
void* Toolkit() {
  static void* library = dlopen("libvtr.so.1", RTLD_NOW | RTLD_NOLOAD);
  return library;
}

template <class Function>
Function* ToolkitCall(const char* name) {
  return reinterpret_cast<Function*>(dlsym(Toolkit(), name));
}

void PressKey() {
  ToolkitCall<int(std::uint32_t, std::int32_t)>("vtr_memory_press_key")(FormVTRSetup->Console, 'q');
}

// The low 24 bits (what the format shows) of the top left width x height
// pixels of the frame the console shows; empty when it shows none (closed).
std::vector<std::uint32_t> Shown(int width, int height) {
  const void* pixels = nullptr;
  std::int32_t shown_width = 0, shown_height = 0, pitch = 0, bits = 0;
  using Frame = int(std::uint32_t, const void**, std::int32_t*, std::int32_t*, std::int32_t*,
                    std::int32_t*);
  if (!ToolkitCall<Frame>("vtr_memory_frame")(FormVTRSetup->Console, &pixels, &shown_width,
                                                &shown_height, &pitch, &bits)) {
    return {};
  }
  std::vector<std::uint32_t> area;
  for (int y = 0; y < std::min(height, shown_height); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < std::min(width, shown_width); ++x) area.push_back(row[x] & 0xFFFFFF);
  }
  return area;
}

// The index of the first pixel where two frames differ, -1 when none does
// (a frame of another size differs at its end).
long FirstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  const auto [in_a, in_b] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return in_a == a.end() && in_b == b.end() ? -1 : in_a - a.begin();
}

int Lit(const std::vector<std::uint32_t>& pixels) {
  return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0; }));
}

std::vector<std::string> errors;

void KeepError(std::uint32_t error) {
  char text[256] = {};
  ToolkitCall<std::int32_t(std::uint32_t, char*, std::int32_t)>("vtr_error_text")(error, text,
                                                                                  sizeof text);
  errors.push_back(text);
}

bool ReportedBy(const char* call) {
  return std::any_of(errors.begin(), errors.end(),
                     [call](const std::string& error) { return error.find(call) != std::string::npos; });
}

bool RunObjectsGone() {
  return std::all_of(FormMain->Balls.begin(), FormMain->Balls.end(), [](const auto& b) { return !b; }) &&
         !FormMain->Fader;
}

std::uint32_t MillisecondsNow() { return rtl::MillisecondOfDay(std::chrono::system_clock::now()); }

// Whether the generator was seeded with a time of day from `from` to `to`
// (in ms) just before the first ball was reset: the first ball of a fresh
// stream from that seed gets the same colour and speeds.
bool SeededBetween(std::uint32_t from, std::uint32_t to, const TBallEffect& first) {
  constexpr std::uint32_t kDay = 24 * 60 * 60 * 1000;
  for (std::uint32_t seed = from;; seed = (seed + 1) % kDay) {
    rtl::SetRandomSeed(seed);
    TBallEffect ball;
    ball.Width = first.Width;
    ball.Height = first.Height;
    ball.Reset();
    if (ball.Color == first.Color && std::fabs(ball.DX) == std::fabs(first.DX) &&
        std::fabs(ball.DY) == std::fabs(first.DY)) {
      return true;
    }
    if (seed == to) return false;
  }
}

// Calls `each` with the frame's number, from 1, once a frame from the frame
// loop's message handling. A run that goes on too long, in frames or in time
// (FLTK runs no check while one runs, so a second loop started inside the
// first would never meet the hook), is stopped, so that a failing test
// cannot hang.
class TFrameHook {
 public:
  explicit TFrameHook(std::function<void(int)> each) : each_(std::move(each)) {
    Fl::add_check(Call, this);
    Fl::add_timeout(kMaxSeconds, Expire, this);
  }
  ~TFrameHook() {
    Fl::remove_timeout(Expire, this);
    Fl::remove_check(Call, this);
  }
  int Frames() const { return frames_; }

 private:
  static constexpr int kMaxFrames = 500;
  static constexpr double kMaxSeconds = 20;

  static void Call(void* hook) {
    auto& self = *static_cast<TFrameHook*>(hook);
    self.each_(++self.frames_);
    if (self.frames_ == kMaxFrames) Expire(hook);
  }

  static void Expire(void*) {
    ADD_FAILURE() << "the run did not end";
    FormMain->StopBalls();
  }

  std::function<void(int)> each_;
  int frames_ = 0;
};

// The frame as the loop should build it, rebuilt after each frame from the
// balls themselves: the previous frame, with the balls' previous pixels
// erased while "clear" is ticked, every ball drawn in index order, and while
// "fade" is ticked the first and the last row blackened and one fade pass.
class TFrameModel {
 public:
  TFrameModel(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}

  void Step(bool clear, bool fade) {
    if (clear) {
      for (TBallEffect ball : previous_) {
        ball.Pixels = pixels_.data();
        ball.Erase();
      }
    }
    previous_.clear();
    for (const auto& live : FormMain->Balls) {
      TBallEffect ball = *live;
      ball.Pixels = pixels_.data();
      ball.Draw();
      previous_.push_back(ball);
    }
    if (fade) {
      std::fill_n(pixels_.begin(), width_, 0u);
      std::fill_n(pixels_.end() - width_, width_, 0u);
      Tfader fader;
      fader.Pixels = pixels_.data();
      fader.Width = width_;
      fader.Height = height_;
      fader.Size = width_ * height_;
      fader.Fade();
    }
  }

  std::vector<std::uint32_t> Shows() const {
    std::vector<std::uint32_t> low(pixels_);
    for (std::uint32_t& pixel : low) pixel &= 0xFFFFFF;
    return low;
  }

 private:
  int width_, height_;
  std::vector<std::uint32_t> pixels_;
  std::vector<TBallEffect> previous_;
};

// Set by main when the forms could be made: they need an X display.
bool forms_made = false;

class FormMainTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!forms_made) GTEST_SKIP() << "needs an X display";
    errors.clear();
    SetErrorHandler(KeepError);
  }

  void TearDown() override {
    if (!forms_made) return;
    ConsoleOption(FormVTRSetup->Console, "default width 320");
    ConsoleOption(FormVTRSetup->Console, "default height 200");
    FormMain->CheckBoxClear->SetChecked(true);
    FormMain->CheckBoxFade->SetChecked(false);
    FormMain->Hide();
    ConsoleClose(FormVTRSetup->Console);
  }

  // What Start does before it runs the balls: opens the console with the
  // program's 32-bit format and makes the surface, here of any size (the
  // console shows its top left part).
  static void OpenConsole(int width, int height) {
    FormVTRSetup->PixelFormat = FormatCreateDirect(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    ConsoleOpenFormat(FormVTRSetup->Console, "Corvane example", FormVTRSetup->PixelFormat, 0);
    FormVTRSetup->Surface = SurfaceCreate(width, height, FormVTRSetup->PixelFormat);
  }

  // What Start does then, from the setup window: shows FormMain and runs the
  // balls, calling `each` once a frame. Returns the number of frames run.
  static int Run(std::function<void(int)> each) {
    FormVTRSetup->Show();
    TFrameHook hook(std::move(each));
    FormMain->Show();
    FormMain->RunBalls();
    return hook.Frames();
  }

  // A click on Start in the setup window, which opens the console itself (at
  // the size its options give, 320 x 200 unless set), with `each` called
  // once a frame. Returns the number of frames run.
  static int Start(std::function<void(int)> each) {
    FormVTRSetup->Show();
    TFrameHook hook(std::move(each));
    FormVTRSetup->Button1Click(FormVTRSetup->Button1);
    return hook.Frames();
  }
};

TEST_F(FormMainTest, StartsHiddenWithClearTickedAndFadeNot) {
  EXPECT_EQ(FormMain->Caption(), "Corvane Vistrel Tester");
  EXPECT_EQ(FormMain->PageControl1->ActivePage(), FormMain->TabSheet4);
  EXPECT_EQ(FormMain->TabSheet4->Caption(), "Ball madness");
  EXPECT_EQ(FormMain->CheckBoxClear->Caption(), "clear");
  EXPECT_TRUE(FormMain->CheckBoxClear->Checked());
  EXPECT_EQ(FormMain->CheckBoxFade->Caption(), "fade");
  EXPECT_FALSE(FormMain->CheckBoxFade->Checked());
  EXPECT_FALSE(FormMain->Visible());
  EXPECT_FALSE(FormMain->Running);
  EXPECT_TRUE(RunObjectsGone());
}

// The boxes as they stand in each frame: frames 1 to 3 "clear" alone, 4 to 6
// neither (trails), 7 to 9 "fade" alone, 10 to 12 both. A box ticked during
// a frame's message handling counts from the next frame on.
struct TTicks {
  bool clear, fade;
};
constexpr TTicks kScript[] = {{true, false}, {false, false}, {false, true}, {true, true}};
constexpr int kFramesPerTicks = 3;
constexpr int kScriptFrames = kFramesPerTicks * std::size(kScript);

TTicks TicksOfFrame(int frame) { return kScript[(frame - 1) / kFramesPerTicks]; }

struct TSurfaceSize {
  const char* name;
  int width, height;
};
void PrintTo(const TSurfaceSize& c, std::ostream* out) { *out << c.name; }

class FramesOnSurface : public FormMainTest, public testing::WithParamInterface<TSurfaceSize> {};

TEST_P(FramesOnSurface, ShowTheBallsClearAndFadeAsTicked) {
  const int width = GetParam().width, height = GetParam().height;
  OpenConsole(width, height);
  TFrameModel model(width, height);
  const int frames = Run([&](int frame) {
    const TTicks ticks = TicksOfFrame(frame);
    model.Step(ticks.clear, ticks.fade);
    const std::vector<std::uint32_t> shown = Shown(width, height);
    EXPECT_EQ(FirstDifference(shown, model.Shows()), -1) << "frame " << frame;
    if (ticks.fade) {
      const auto last_row = shown.end() - width;
      EXPECT_TRUE(std::all_of(shown.begin(), shown.begin() + width, [](auto p) { return p == 0; }));
      EXPECT_TRUE(std::all_of(last_row, shown.end(), [](auto p) { return p == 0; }));
    } else if (ticks.clear) {
      EXPECT_GT(Lit(shown), 0) << "frame " << frame;
      EXPECT_LE(Lit(shown), BallCount) << "frame " << frame << ": no trails while clear is ticked";
    } else if (frame % kFramesPerTicks == 0 && width * height > 4 * BallCount) {
      EXPECT_GT(Lit(shown), BallCount) << "frame " << frame << ": the balls leave trails";
    }
    if (frame == kScriptFrames) {
      PressKey();
      return;
    }
    FormMain->CheckBoxClear->SetChecked(TicksOfFrame(frame + 1).clear);
    FormMain->CheckBoxFade->SetChecked(TicksOfFrame(frame + 1).fade);
  });
  EXPECT_EQ(frames, kScriptFrames);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The console's size, one row (first and last row the same), one column.
INSTANTIATE_TEST_SUITE_P(, FramesOnSurface,
                         testing::Values(TSurfaceSize{"ConsoleSize", 320, 200},
                                         TSurfaceSize{"OneRow", 320, 1},
                                         TSurfaceSize{"OneColumn", 1, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ways a run ends, each in the third frame, after that frame was shown.
// A click on Start that reaches the setup window in the same message
// handling, once the close box has shown it again, starts nothing.
struct TEnding {
  const char* name;
  void (*end)();
  bool console_open;  // afterwards, still showing the last frame
  bool window_shown;  // FormMain afterwards (the setup window the opposite)
};
void PrintTo(const TEnding& c, std::ostream* out) { *out << c.name; }

void CloseBox() { FormMain->do_callback(); }

const TEnding kEndings[] = {
    {"KeyInTheConsole", PressKey, false, false},
    {"CloseBox", CloseBox, true, false},
    {"CloseBoxAndKey",
     [] {
       CloseBox();
       PressKey();
     },
     false, false},
    {"RunBallsAgain", [] { FormMain->RunBalls(); }, true, true},
    {"CloseBoxThenStart",
     [] {
       CloseBox();
       FormVTRSetup->Button1Click(FormVTRSetup->Button1);
     },
     true, false},
};

class RunEndedBy : public FormMainTest, public testing::WithParamInterface<TEnding> {};

TEST_P(RunEndedBy, DestroysTheBallsAndTheFaderAfterItsFrame) {
  const TEnding& ending = GetParam();
  std::vector<std::uint32_t> last_shown;
  std::uint32_t surface = 0;
  const int frames = Start([&](int frame) {
    surface = FormVTRSetup->Surface;
    EXPECT_TRUE(FormMain->Visible());
    EXPECT_FALSE(FormVTRSetup->Visible());
    EXPECT_TRUE(FormMain->Running);
    if (frame == 3) {
      last_shown = Shown(320, 200);
      ending.end();
    }
  });
  EXPECT_EQ(frames, 3);
  EXPECT_FALSE(FormMain->Running);
  EXPECT_TRUE(RunObjectsGone());
  EXPECT_EQ(FormVTRSetup->Surface, surface) << "no second Start";
  EXPECT_EQ(FormMain->Visible(), ending.window_shown);
  EXPECT_EQ(FormVTRSetup->Visible(), !ending.window_shown);
  if (ending.console_open) {
    EXPECT_EQ(FirstDifference(Shown(320, 200), last_shown), -1);
  } else {
    EXPECT_TRUE(Shown(320, 200).empty()) << "the console is closed";
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(, RunEndedBy, testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// Each run makes new balls, seeds the generator from the clock and takes the
// surface's size in its first frame; the boxes keep their state between runs.
TEST_F(FormMainTest, EachRunStartsFresh) {
  struct TRunSeen {
    std::uint32_t started, first_frame;
    TBallEffect first_ball;
  };
  auto run = [](int width, int height) {
    for (const std::string& option :
         {"default width " + std::to_string(width), "default height " + std::to_string(height)}) {
      ConsoleOption(FormVTRSetup->Console, option.c_str());
    }
    TRunSeen seen{MillisecondsNow(), 0, {}};
    Start([&](int frame) {
      if (frame == 1) {
        seen.first_frame = MillisecondsNow();
        seen.first_ball = *FormMain->Balls.front();
        EXPECT_TRUE(std::all_of(FormMain->Balls.begin(), FormMain->Balls.end(),
                                [&](const auto& ball) { return ball->Width == width && ball->Height == height; }));
        EXPECT_EQ(FormMain->Fader->Size, width * height);
        FormMain->CheckBoxFade->SetChecked(true);
      }
      if (frame == 2) PressKey();
    });
    EXPECT_TRUE(RunObjectsGone());
    EXPECT_TRUE(SeededBetween(seen.started, seen.first_frame, seen.first_ball));
  };
  run(320, 200);
  EXPECT_TRUE(FormMain->CheckBoxFade->Checked());
  run(160, 100);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// A lock that gives no pixels: the frame goes on without writing any, the
// balls move, the frame is still copied and shown, and the key still ends
// the run. The toolkit reports the failures through the error handler.
TEST_F(FormMainTest, RunsOnWhenTheLockGivesNoPixels) {
  OpenConsole(320, 200);
  FormVTRSetup->Surface = 0x7ABCDEF1;  // no surface has this handle
  const int frames = Run([](int frame) {
    EXPECT_EQ(FormVTRSetup->FramePixels, nullptr);
    if (frame == 4) PressKey();
  });
  EXPECT_EQ(frames, 4);
  EXPECT_TRUE(ReportedBy("SurfaceLock"));
  EXPECT_TRUE(RunObjectsGone());
}

TEST_F(FormMainTest, MovesTheBallsWithoutDrawingWhenTheLockFailsMidRun) {
  OpenConsole(320, 200);
  std::vector<std::uint32_t> last_drawn;
  std::vector<TBallEffect> before;
  const int frames = Run([&](int frame) {
    if (frame == 2) {
      last_drawn = Shown(320, 200);
      SurfaceDestroy(FormVTRSetup->Surface);  // from now on the lock gives null
    }
    if (frame == 3) {
      for (const auto& ball : FormMain->Balls) before.push_back(*ball);
    }
    if (frame == 6) {
      int moved = 0;
      for (std::size_t i = 0; i < before.size(); ++i) {
        const TBallEffect& ball = *FormMain->Balls[i];
        moved += ball.X != before[i].X || ball.Y != before[i].Y;
      }
      EXPECT_GT(moved, BallCount * 9 / 10);
      EXPECT_EQ(FirstDifference(Shown(320, 200), last_drawn), -1) << "nothing is drawn without pixels";
      PressKey();
    }
  });
  EXPECT_EQ(frames, 6);
  EXPECT_TRUE(ReportedBy("SurfaceLock"));
  EXPECT_TRUE(RunObjectsGone());
}

// A surface too large for the loop's 32-bit pixel count ends the run with an
// overflow in its first frame: the error leaves RunBalls (the application's
// error box shows it), the balls and the fader are destroyed, Running is
// cleared and the surface is unlocked, so that the next Start runs as usual.
TEST_F(FormMainTest, AnOverflowEndsTheRunWithoutLeavingAnythingBehind) {
  std::string bind_error;
  ASSERT_TRUE(VistrelBind(HUGE_SURFACE_TOOLKIT, bind_error)) << bind_error;
  FormMain->Show();
  EXPECT_THROW(FormMain->RunBalls(), rtl::OverflowError);
  const auto locks = reinterpret_cast<std::int32_t (*)()>(
      dlsym(dlopen(HUGE_SURFACE_TOOLKIT, RTLD_NOW | RTLD_NOLOAD), "huge_surface_locks"));
  EXPECT_EQ(locks(), 0);
  ASSERT_TRUE(VistrelBind("libvtr.so.1", bind_error)) << bind_error;
  EXPECT_FALSE(FormMain->Running);
  EXPECT_TRUE(RunObjectsGone());

  OpenConsole(320, 200);
  EXPECT_EQ(Run([](int frame) {
              if (frame == 2) PressKey();
            }),
            2);
}

// Under the address sanitizer freed memory is held back on purpose, so the
// resident size says nothing there; its leak check covers the same runs.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeMeans = false;
#else
constexpr bool kResidentSizeMeans = true;
#endif

long ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

TEST_F(FormMainTest, TwoHundredRunsKeepMemoryFlat) {
  OpenConsole(320, 200);
  long after_first = 0;
  for (int run = 1; run <= 200; ++run) {
    // The key closed the console; Start opens it again.
    ConsoleOpenFormat(FormVTRSetup->Console, "Corvane example", FormVTRSetup->PixelFormat, 0);
    ASSERT_EQ(Run([](int frame) {
                if (frame == 2) PressKey();
              }),
              2);
    if (run == 1) after_first = ResidentBytes();
  }
  EXPECT_TRUE(RunObjectsGone());
  if (kResidentSizeMeans) {
    EXPECT_LT(ResidentBytes() - after_first, 4L << 20);
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Painting a window allocates (fonts, the off-screen buffer), and so does
// whatever a window manager asks of a shown window, so the frames are counted
// with both windows hidden: what is left is the loop's own work, the
// toolkit's copy and update, and message handling with nothing to handle.
TEST_F(FormMainTest, FramesAllocateNothing) {
  OpenConsole(320, 200);
  FormMain->CheckBoxFade->SetChecked(true);
  FormVTRSetup->Hide();
  FormMain->Hide();
  for (int i = 0; i < 10; ++i) Fl::wait(0.01);
  std::size_t at_third_frame = 0;
  const TFrameHook hook([&](int frame) {
    if (frame == 3) at_third_frame = allocations;
    if (frame == 30) {
      EXPECT_EQ(allocations, at_third_frame);
      PressKey();
    }
  });
  FormMain->RunBalls();
  EXPECT_EQ(hook.Frames(), 30);
}

}  // namespace

// The program's two forms, made once for the process as the program makes
// them, with the console on the memory backend however the tests are
// started. Listing the tests needs no display, so it makes none; without
// one the tests skip.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* display = std::getenv("DISPLAY");
  if (GTEST_FLAG_GET(list_tests) || !display || !*display) return RUN_ALL_TESTS();
  setenv("VTR_DISPLAY", "memory", 1);
  forms::TApplication application;
  forms::Application->CreateForm(FormVTRSetup);
  forms::Application->CreateForm(FormMain);
  forms_made = true;
  return RUN_ALL_TESTS();
}
