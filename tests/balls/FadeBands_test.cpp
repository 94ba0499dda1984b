#include "FadeBands.h"

#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "FadePasses.h"
#include "FadeReference.h"
#include "FrameDiff.h"
#include "FrameKinds.h"
#include "TestFrames.h"
#include "Unit_Tfader.h"

namespace {

constexpr int kPasses = 2;  // in a row on the same frame, each checked
const Content kContents[] = {Content::kRandom, Content::kAnimation, Content::kFlatRows, Content::kRandomWithFlatRows,
                             Content::kFlatMiddle};

// The frame as it starts and after each of kPasses reference passes.
struct Expected {
  std::vector<std::uint32_t> start;
  std::vector<std::vector<std::uint32_t>> after;
};

Expected ReferencePasses(GuardedFrame& frame, std::int32_t size) {
  Expected expected{frame.copy(), {}};
  std::vector<std::uint32_t> pixels = expected.start;
  for (int pass = 0; pass < kPasses; ++pass) {
    ReferenceFade(pixels.data(), frame.width(), size);
    expected.after.push_back(pixels);
  }
  return expected;
}

// Fades the frame from its start kPasses times with run, checking each pass
// against the reference.
template <class Run>
void ExpectPassesMatch(GuardedFrame& frame, const Expected& expected, const std::string& what, Run run) {
  std::copy(expected.start.begin(), expected.start.end(), frame.pixels());
  for (int pass = 0; pass < kPasses; ++pass) {
    run();
    ASSERT_TRUE(SamePixels(frame, expected.after[static_cast<std::size_t>(pass)])) << what << ", pass " << pass;
  }
  ASSERT_TRUE(frame.GuardsIntact()) << what;
}

int MachineWorkers() { return static_cast<int>(std::max(std::thread::hardware_concurrency(), 2u)) - 1; }

// Pools of 1, 2 and 3 workers and of one per core but the caller's.
std::vector<std::unique_ptr<FadeWorkers>> Pools() {
  std::vector<std::unique_ptr<FadeWorkers>> pools;
  for (int workers : {1, 2, 3, MachineWorkers()}) pools.push_back(std::make_unique<FadeWorkers>(workers));
  return pools;
}

struct Shape {
  std::int32_t width, height;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.width << "x" << shape.height; }

// One test per size, so that they can run side by side.
class FadeWorkersOnLargeFrames : public testing::TestWithParam<Shape> {};

TEST_P(FadeWorkersOnLargeFrames, MatchTheReferenceOnEveryPool) {
  const Shape shape = GetParam();
  const auto pools = Pools();
  std::uint32_t seed = static_cast<std::uint32_t>(shape.width);
  for (Content content : kContents) {
    GuardedFrame frame(shape.width, shape.height);
    Fill(frame, content, ++seed);
    const Expected expected = ReferencePasses(frame, frame.size());
    for (const auto& pool : pools) {
      const std::string what = std::string(Name(content)) + ", " + std::to_string(pool->workers()) + " workers";
      ExpectPassesMatch(frame, expected, what, [&] {
        pool->Run(ChosenFadePass(), frame.pixels(), frame.width(), frame.size(), pool->workers() + 1);
      });
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FadeWorkersOnLargeFrames,
                         testing::Values(Shape{1280, 720}, Shape{1920, 1080}, Shape{2560, 1440}, Shape{3840, 2160},
                                         Shape{4001, 999}),
                         [](const testing::TestParamInfo<Shape>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(FadeWorkers, EveryBandCountMatchesTheReferenceOnEveryPass) {
  // Frames from one row per band to bands of many rows, sizes cut short of
  // a whole row, one pixel wide and just too narrow for the wide vectors,
  // with every count of bands the machine's pool can take and more, on
  // every pass this CPU can run.
  struct CutShape {
    std::int32_t width, height, shortBy;
  };
  const CutShape shapes[] = {{64, 40, 0}, {333, 47, 0}, {640, 200, 321}, {127, 64, 0}, {1, 90, 0}, {5, 7, 2},
                          {1029, 150, 0}};
  FadeWorkers pool(MachineWorkers());
  std::uint32_t seed = 70;
  for (const CutShape& shape : shapes) {
    for (Content content : kContents) {
      GuardedFrame frame(shape.width, shape.height);
      Fill(frame, content, ++seed);
      const std::int32_t size = frame.size() - shape.shortBy;
      const Expected expected = ReferencePasses(frame, size);
      for (const FadePass& pass : AvailableFadePasses()) {
        for (int bands = 1; bands <= pool.workers() + 2; ++bands) {
          const std::string what = std::string(pass.name) + " " + std::to_string(shape.width) + "x" +
                                   std::to_string(shape.height) + " size " + std::to_string(size) + " " +
                                   Name(content) + ", " + std::to_string(bands) + " bands";
          ExpectPassesMatch(frame, expected, what, [&] { pool.Run(pass, frame.pixels(), frame.width(), size, bands); });
        }
      }
    }
  }
}

TEST(FadeWorkers, SmoothFramesMatchTheReference) {
  // A random frame faded 30 times: its bands' two runs meet late or never.
  GuardedFrame frame(1920, 400);
  FillRandom(frame.view(), 5);
  for (int fade = 0; fade < 30; ++fade) ReferenceFade(frame.pixels(), frame.width(), frame.size());
  const Expected expected = ReferencePasses(frame, frame.size());
  for (const auto& pool : Pools()) {
    ExpectPassesMatch(frame, expected, std::to_string(pool->workers()) + " workers", [&] {
      pool->Run(ChosenFadePass(), frame.pixels(), frame.width(), frame.size(), pool->workers() + 1);
    });
  }
}

TEST(FadeWorkers, StopsWorkersThatNeverRanOrRanMany) {
  // Destroying a pool must wake and join its parked workers, whether or not
  // they had work; a hang here fails by the test's timeout.
  for (int round = 0; round < 20; ++round) FadeWorkers idle(MachineWorkers());
  GuardedFrame frame(300, 200);
  FillRandom(frame.view(), 3);
  auto want = frame.copy();
  {
    FadeWorkers pool(3);
    for (int pass = 0; pass < 50; ++pass) {
      pool.Run(ChosenFadePass(), frame.pixels(), frame.width(), frame.size(), 1 + pass % 4);
      ReferenceFade(want.data(), frame.width(), frame.size());
    }
  }
  EXPECT_EQ(frame.copy(), want);
}

TEST(FadeWorkers, RunBandsRunsEveryBandOnceAtAnyPace) {
  // Band counts from one to more than the pool has threads (capped), with
  // passes back to back and with gaps shorter and longer than the time the
  // workers expect between passes, so that they are woken asleep, caught
  // awake and caught spinning.
  FadeWorkers pool(MachineWorkers());
  const int threads = pool.workers() + 1;
  const std::chrono::microseconds gaps[] = {std::chrono::microseconds(0), std::chrono::microseconds(50),
                                            std::chrono::microseconds(400), std::chrono::microseconds(3000)};
  std::vector<std::atomic<int>> runs(static_cast<std::size_t>(threads) + 2);
  for (int round = 0; round < 60; ++round) {
    const int bands = 1 + round % (threads + 2);
    for (auto& count : runs) count = 0;
    auto work = [&](int band) {
      ASSERT_GE(band, 0);
      ASSERT_LT(band, static_cast<int>(runs.size()));
      runs[static_cast<std::size_t>(band)].fetch_add(1);
    };
    pool.RunBands(bands, work);
    for (int band = 0; band < static_cast<int>(runs.size()); ++band) {
      EXPECT_EQ(runs[static_cast<std::size_t>(band)].load(), band < std::min(bands, threads) ? 1 : 0)
          << "band " << band << " of " << bands << ", round " << round;
    }
    std::this_thread::sleep_for(gaps[round % 4]);
  }
}

TEST(FadeWorkers, FadesExactlyWithPassesAtUnevenGaps) {
  // The workers sleep, wake early and spin by the time between passes; the
  // frame must not depend on which of these each pass meets.
  GuardedFrame frame(1280, 720);
  std::vector<TBallEffect> balls = BallsOn(frame, 9);
  FadeWorkers pool(MachineWorkers());
  const int gaps_us[] = {0, 2000, 100, 2200, 2000, 7000, 0, 0, 2000, 300};
  for (int f = 0; f < 30; ++f) {
    MoveBallsAndBlackenBorders(frame, balls);
    auto want = frame.copy();
    ReferenceFade(want.data(), frame.width(), frame.size());
    pool.Run(ChosenFadePass(), frame.pixels(), frame.width(), frame.size(), pool.workers() + 1);
    ASSERT_EQ(frame.copy(), want) << "frame " << f;
    std::this_thread::sleep_for(std::chrono::microseconds(gaps_us[f % 10]));
  }
  EXPECT_TRUE(frame.GuardsIntact());
}

// The CPU time of the whole process, every thread.
std::chrono::nanoseconds ProcessCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

TEST(FadeWorkers, SleepWhenNoPassComes) {
  // After passes in quick succession, the workers may spin once, briefly,
  // for the pass they expect next; then they sleep. Spinning on would cost
  // every worker the whole wait.
  GuardedFrame frame(1920, 1080);
  FillRandom(frame.view(), 11);
  FadeWorkers pool(MachineWorkers());
  for (int pass = 0; pass < 40; ++pass) {
    pool.Run(ChosenFadePass(), frame.pixels(), frame.width(), frame.size(), pool.workers() + 1);
  }
  const auto idle = std::chrono::milliseconds(400);
  const auto before = ProcessCpuTime();
  std::this_thread::sleep_for(idle);
  const auto used = ProcessCpuTime() - before;
  // Each worker's one spin lasts 0.3 ms at most.
  EXPECT_LT(used, idle / 10) << pool.workers() << " workers";
}

TEST(FadeWorkers, TakesBandsOnlyForLargeFrames) {
  // Frames where waking threads costs more than it saves stay on one.
  EXPECT_EQ(BandsFor(320, 320 * 200, 15), 1);
  EXPECT_EQ(BandsFor(640, 640 * 480, 15), 1);
  EXPECT_EQ(BandsFor(1920, 1920 * 1080, 1), 1);
  EXPECT_GT(BandsFor(1920, 1920 * 1080, 15), 1);
  EXPECT_LE(BandsFor(1920, 1920 * 1080, 15), 15);
  EXPECT_GT(BandsFor(3840, 3840 * 2160, 15), 1);
  // Never more bands than threads, however many rows.
  EXPECT_LE(BandsFor(1, 4000000, 4), 4);
}

TEST(FadeWorkers, TfaderFadesAnimationFramesOfAFullScreenExactly) {
  // The program's own path: Fade on frames of the running animation, frame
  // after frame, at a size that goes in bands on any machine with two cores.
  GuardedFrame frame(1920, 1080);
  std::vector<TBallEffect> balls = BallsOn(frame, 8);
  Tfader fader;
  fader.Width = frame.width();
  fader.Height = frame.height();
  fader.Size = frame.size();
  for (int f = 0; f < 6; ++f) {
    MoveBallsAndBlackenBorders(frame, balls);
    auto want = frame.copy();
    const std::uint32_t work = ReferenceFade(want.data(), frame.width(), frame.size());
    fader.Pixels = frame.pixels();
    fader.Fade();
    ASSERT_EQ(frame.copy(), want) << "frame " << f;
    ASSERT_EQ(fader.Work, work) << "frame " << f;
  }
  EXPECT_TRUE(frame.GuardsIntact());
}

}  // namespace
