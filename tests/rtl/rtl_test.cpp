#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rtl/checked.h"
#include "rtl/format.h"
#include "rtl/program.h"
#include "rtl/random.h"

namespace {

// ---------------------------------------------------------------- Format

TEST(Format, AppliesWidthsAndStrings) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {rtl::Format("%3d", 7), "  7"},
      {rtl::Format("%3d", -7), " -7"},
      {rtl::Format("%3d", 12345), "12345"},  // a width is a minimum, never a cut
      {rtl::Format("%4d x %4d", 640, 480), " 640 x  480"},
      {rtl::Format("%d", INT32_MIN), "-2147483648"},
      {rtl::Format("%s", "default width"), "default width"},
      {rtl::Format("%s %s", "frequency", "60"), "frequency 60"},
      {rtl::Format("%s", ""), ""},
      {rtl::Format("100%%"), "100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, ReturnsLongTextWhole) {
  const std::string long_text(5000, 'x');
  EXPECT_EQ(rtl::Format("[%s]", long_text.c_str()), "[" + long_text + "]");
}

// ---------------------------------------------------------------- Random

TEST(Random, StaysWithinZeroToNMinusOne) {
  rtl::SetRandomSeed(1);
  for (std::int32_t n : {1, 2, 3, 7, 200, 256, 1000, INT32_MAX}) {
    for (int draw = 0; draw < 10000; ++draw) {
      const std::int32_t r = rtl::Random(n);
      ASSERT_GE(r, 0) << "n = " << n;
      ASSERT_LT(r, n) << "n = " << n;
    }
  }
}

TEST(Random, GivesZeroForNZeroOrBelowWithoutTakingADraw) {
  rtl::SetRandomSeed(99);
  const std::int32_t first = rtl::Random(1000);
  rtl::SetRandomSeed(99);
  for (std::int32_t n : {0, -1, -200, INT32_MIN}) EXPECT_EQ(rtl::Random(n), 0) << "n = " << n;
  EXPECT_EQ(rtl::Random(1000), first);
}

TEST(Random, SameSeedGivesSameDrawsAndOtherSeedsOthers) {
  auto draws = [](std::uint32_t seed) {
    rtl::SetRandomSeed(seed);
    std::vector<std::int32_t> d;
    for (int i = 0; i < 64; ++i) d.push_back(rtl::Random(256));
    return d;
  };
  EXPECT_EQ(draws(12345), draws(12345));
  EXPECT_NE(draws(12345), draws(12346));
}

// Chi-square over n equally likely outcomes: with n - 1 degrees of freedom
// the statistic stays below the bound given here far more often than one
// time in a million, so a failure means the draws are not uniform.
double ChiSquare(const std::vector<long>& counts, long draws) {
  const double expected = static_cast<double>(draws) / static_cast<double>(counts.size());
  double chi = 0;
  for (long c : counts) chi += (c - expected) * (c - expected) / expected;
  return chi;
}

TEST(Random, IsUniformOverManyDraws) {
  struct Case {
    std::int32_t n;
    double bound;  // chi-square at p = 1e-6 for n - 1 degrees of freedom
  };
  const Case cases[] = {{2, 23.9}, {3, 27.6}, {6, 35.9}, {200, 322.0}, {256, 397.0}};
  rtl::SetRandomSeed(20240101);
  for (const Case& c : cases) {
    const long draws = 2000L * c.n;
    std::vector<long> counts(static_cast<std::size_t>(c.n));
    for (long i = 0; i < draws; ++i) ++counts[static_cast<std::size_t>(rtl::Random(c.n))];
    EXPECT_LT(ChiSquare(counts, draws), c.bound) << "n = " << c.n;
  }
}

TEST(Random, HasNoModuloBiasForLargeN) {
  // 2^32 = 2.67 n here: reducing a 32-bit draw modulo n would give the
  // lowest 2^30 results three ways and the rest two, so 3/4 of the draws
  // would fall below 2^30 instead of 2/3.
  const std::int32_t n = 3 << 29;
  rtl::SetRandomSeed(7);
  const long draws = 300000;
  long below = 0;
  for (long i = 0; i < draws; ++i) below += rtl::Random(n) < (1 << 30);
  EXPECT_NEAR(static_cast<double>(below) / draws, 2.0 / 3.0, 0.005);
}

TEST(Random, MillisecondOfDayCountsFromUtcMidnight) {
  using namespace std::chrono;
  const sys_days day = year{2024} / March / 5;
  struct Case {
    system_clock::time_point t;
    std::uint32_t want;
  };
  const Case cases[] = {
      {day, 0},
      {day + 13h + 7min + 42s + 123ms, ((13 * 60 + 7) * 60 + 42) * 1000 + 123},
      {day + 23h + 59min + 59s + 999ms, 86'399'999},
      {sys_days{year{1969} / December / 31} + 1h + 500us, 3'600'000},  // before the epoch
  };
  for (const Case& c : cases) EXPECT_EQ(rtl::MillisecondOfDay(c.t), c.want);
}

// ---------------------------------------------------------------- Checked arithmetic

TEST(Checked, ArithmeticGivesExactResultsOrThrowsOverflow) {
  using Op = std::function<std::int32_t()>;
  struct Case {
    const char* name;
    Op op;
    bool overflows;
    std::int32_t want;
  };
  const Case cases[] = {
      {"add", [] { return rtl::CheckedAdd<std::int32_t>(2, 3); }, false, 5},
      {"add to the maximum", [] { return rtl::CheckedAdd<std::int32_t>(INT32_MAX - 1, 1); }, false, INT32_MAX},
      {"add past the maximum", [] { return rtl::CheckedAdd<std::int32_t>(INT32_MAX, 1); }, true, 0},
      {"add past the minimum", [] { return rtl::CheckedAdd<std::int32_t>(INT32_MIN, -1); }, true, 0},
      {"multiply a frame size", [] { return rtl::CheckedMul<std::int32_t>(1920, 1080); }, false, 2073600},
      {"multiply negative", [] { return rtl::CheckedMul<std::int32_t>(-46341, 46340); }, false, -2147441940},
      {"multiply past the maximum", [] { return rtl::CheckedMul<std::int32_t>(65536, 32768); }, true, 0},
      {"multiply the minimum by -1", [] { return rtl::CheckedMul<std::int32_t>(INT32_MIN, -1); }, true, 0},
  };
  for (const Case& c : cases) {
    if (c.overflows) {
      EXPECT_THROW(c.op(), rtl::OverflowError) << c.name;
    } else {
      EXPECT_EQ(c.op(), c.want) << c.name;
    }
  }
}

TEST(Checked, ErrorsAreStandardExceptionsWithClearMessages) {
  try {
    rtl::CheckedMul<std::int32_t>(INT32_MAX, 2);
    FAIL() << "no overflow reported";
  } catch (const std::overflow_error& e) {
    EXPECT_STREQ(e.what(), "Integer overflow");
  }
}

// ---------------------------------------------------------------- Program

// The name that titles the program's boxes and starts its messages: the
// file's name alone, without its folder or, on Windows, its ".exe".
TEST(Program, NameIsTheFilesNameWithoutFolderOrExtension) {
  EXPECT_EQ(rtl::ProgramName(), "rtl_test");
}

}  // namespace
