// The pacing clock on a time of the test's own: how long each wait sleeps,
// and when presents count as running ahead of the retrace.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "display/pacing_clock.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Time that stands still until a wait sleeps or the test lets it pass.
struct FakeTime {
  static inline Clock::time_point now_{};
  static inline std::vector<Clock::duration> sleeps;

  static Clock::time_point now() { return now_; }
  static void sleep_until(Clock::time_point until) {
    sleeps.push_back(until - now_);
    if (until > now_) now_ = until;
  }
  static void pass(Clock::duration time) { now_ += time; }
};

using Clock60 = vtr::display::BasicPacingClock<FakeTime>;

constexpr Clock::duration kPeriod60 = Clock::duration(1s) / 60;

class PacingClock : public testing::Test {
 protected:
  void SetUp() override {
    FakeTime::now_ = Clock::time_point(1h);
    FakeTime::sleeps.clear();
  }
  Clock::duration since(Clock::time_point start) const { return FakeTime::now() - start; }
};

TEST_F(PacingClock, SixtyWaitsAt60HertzTakeOneSecond) {
  Clock60 clock;
  const Clock::time_point start = FakeTime::now();
  clock.start(60);
  for (int i = 0; i < 60; ++i) clock.wait();
  // 60 whole periods of 1/60 s, to the clock's resolution.
  EXPECT_NEAR(std::chrono::duration<double>(since(start)).count(), 1.0, 1e-6);
  ASSERT_EQ(FakeTime::sleeps.size(), 60u);
  for (const Clock::duration slept : FakeTime::sleeps) EXPECT_EQ(slept, kPeriod60);
}

TEST_F(PacingClock, EachRateAndTheDefaultKeepTheirOwnPeriod) {
  for (const auto& [hertz, period] : {std::pair{75, Clock::duration(1s) / 75},
                                      std::pair{30, Clock::duration(1s) / 30},
                                      std::pair{0, kPeriod60}, std::pair{-5, kPeriod60}}) {
    SCOPED_TRACE(hertz);
    FakeTime::sleeps.clear();
    Clock60 clock;
    clock.start(hertz);
    clock.wait();
    clock.wait();
    ASSERT_EQ(FakeTime::sleeps.size(), 2u);
    EXPECT_EQ(FakeTime::sleeps[0], period);
    EXPECT_EQ(FakeTime::sleeps[1], period);
  }
}

TEST_F(PacingClock, AFrameThatTookPartOfAPeriodWaitsOnlyForTheRest) {
  Clock60 clock;
  clock.start(60);
  FakeTime::pass(kPeriod60 / 4);
  clock.wait();
  ASSERT_EQ(FakeTime::sleeps.size(), 1u);
  EXPECT_EQ(FakeTime::sleeps[0], kPeriod60 - kPeriod60 / 4);
}

TEST_F(PacingClock, ASlowFrameRestartsTheCountInsteadOfHurryingTheNext) {
  Clock60 clock;
  clock.start(60);
  clock.wait();
  FakeTime::pass(3 * kPeriod60 + 1ms);  // a frame that missed three retraces
  const Clock::time_point late = FakeTime::now();
  clock.wait();
  EXPECT_EQ(FakeTime::now(), late);  // no sleep: it is late already
  EXPECT_EQ(FakeTime::sleeps.size(), 1u);
  // Counted again from the slow frame's end: a whole period, never more.
  clock.wait();
  ASSERT_EQ(FakeTime::sleeps.size(), 2u);
  EXPECT_EQ(FakeTime::sleeps[1], kPeriod60);
}

TEST_F(PacingClock, NeverWaitsMoreThanOnePeriod) {
  Clock60 clock;
  clock.start(60);
  const Clock::duration frames[] = {0ms, 5ms, 16ms, 17ms, 40ms, 1ms, 0ms, 100ms, 2ms};
  for (const Clock::duration frame : frames) {
    FakeTime::pass(frame);
    clock.wait();
  }
  for (const Clock::duration slept : FakeTime::sleeps) {
    EXPECT_GT(slept, 0ms);
    EXPECT_LE(slept, kPeriod60);
  }
}

TEST_F(PacingClock, EightQuickPresentsInARowRunAhead) {
  Clock60 clock;
  clock.start(60);
  for (int i = 1; i < 8; ++i) {
    FakeTime::pass(1ms);
    EXPECT_FALSE(clock.ran_ahead()) << i;
  }
  FakeTime::pass(1ms);
  EXPECT_TRUE(clock.ran_ahead());
}

TEST_F(PacingClock, PresentsAtTheRetracesPaceOrABreakInTheRowDoNotRunAhead) {
  Clock60 clock;
  clock.start(60);
  for (int i = 0; i < 20; ++i) {
    FakeTime::pass(kPeriod60);
    EXPECT_FALSE(clock.ran_ahead()) << i;
  }
  // Seven quick ones, one at half a period (not quick), then seven more.
  for (int i = 0; i < 7; ++i) {
    FakeTime::pass(1ms);
    clock.ran_ahead();
  }
  FakeTime::pass(kPeriod60 / 2);
  EXPECT_FALSE(clock.ran_ahead());
  for (int i = 0; i < 7; ++i) {
    FakeTime::pass(1ms);
    EXPECT_FALSE(clock.ran_ahead()) << i;
  }
}

}  // namespace
