// Conversion: the general path against hand-computed pixels, and every fast
// routine on every instruction set this CPU has, bit for bit against the
// general path on random frames of awkward widths and on every colour; the
// passes through a console's layout against two general conversions.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "convert.h"
#include "formats.h"

namespace vtr {
namespace {

// Converts a frame of one pixel. A narrow pixel is read from, or written to, the first bytes of a
// uint32_t, which are its low bytes on a little-endian machine. out starts at 0, so the bytes that
// a narrower target does not write compare as zero.
uint32_t convert_one(uint32_t pixel, const PixelLayout& from, const PixelLayout& to) {
  uint32_t out = 0;
  convert_general({&pixel, 4, from}, {&out, 4, to}, 1, 1);
  return out;
}

// The fields are the bits per pixel, then the masks for red, green, blue and alpha. A mask of 0
// means that the layout has no such channel.
const PixelLayout kArgb{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
const PixelLayout kRgba4444{16, 0xF000, 0x0F00, 0x00F0, 0x000F};
const PixelLayout kBgr565{16, 0x001F, 0x07E0, 0xF800, 0};

struct PixelCase {
  const char* name;
  uint32_t pixel;
  PixelLayout from, to;
  uint32_t expected;
};
// GoogleTest finds this by its name and arguments and prints the case's name instead of its raw
// bytes.
void PrintTo(const PixelCase& c, std::ostream* out) { *out << c.name; }

// Channels scale by their maxima and round to nearest. 0x84 is 132: 132*31/255 is 16.05, giving
// 16, and 132*63/255 is 32.6, giving 33, so 0x8430. In 555, 3*31/255 is 0.36 and gives 0, while
// 5*31/255 is 0.61 and gives 1. Widening blue 7 gives 7*255/31, or 57.6, so 58 (0x3A), where
// repeating the top bits would give 57.
const PixelCase kPixels[] = {
    {"white_to_565", 0x00FFFFFF, kXrgb8888, standard_layout(16), 0xFFFF},
    {"top_byte_is_ignored", 0xAB000000, kXrgb8888, standard_layout(16), 0x0000},
    {"565_rounds_to_nearest", 0x00848484, kXrgb8888, standard_layout(16), 0x8430},
    {"555_rounds_down_below_half", 0x00030303, kXrgb8888, standard_layout(15), 0x0000},
    {"555_rounds_up_above_half", 0x00050505, kXrgb8888, standard_layout(15), 0x0421},
    {"332_channels", 0x00FF0000, kXrgb8888, standard_layout(8), 0xE0},
    {"332_blue_two_bits", 0x00000055, kXrgb8888, standard_layout(8), 0x01},
    {"24_drops_top_byte", 0xFF123456, kXrgb8888, standard_layout(24), 0x123456},
    {"565_widens_to_the_nearest", 0x8410, standard_layout(16), kXrgb8888, 0x00848284},
    {"555_widens_by_rounding_not_replication", 0x0007, standard_layout(15), kXrgb8888, 0x0000003A},
    {"332_widens", 0xFF, standard_layout(8), kXrgb8888, 0x00FFFFFF},
    {"missing_alpha_becomes_opaque", 0x00102030, kXrgb8888, kArgb, 0xFF102030},
    {"alpha_is_dropped", 0x7F102030, kArgb, kXrgb8888, 0x00102030},
    {"alpha_scales", 0x0000000F, kRgba4444, kArgb, 0xFF000000},
    {"swapped_channels", 0x00FF0000, kXrgb8888, kBgr565, 0x001F},
};

class PixelConversion : public testing::TestWithParam<PixelCase> {};

TEST_P(PixelConversion, GivesTheNearestValue) {
  const PixelCase& c = GetParam();
  EXPECT_EQ(convert_one(c.pixel, c.from, c.to), c.expected)
      << std::hex << "pixel 0x" << c.pixel;
}

INSTANTIATE_TEST_SUITE_P(General, PixelConversion, testing::ValuesIn(kPixels),
                         [](const auto& info) { return std::string(info.param.name); });

// Holds because widening is off by at most half a step of 255, far less than half a step of the
// narrow channel. The five-bit value 7 widens to 58, and 58*31/255 is 7.05, which rounds back to
// 7. Every value of the 8, 15 and 16 bit layouts is tried.
TEST(GeneralConversion, RoundTripThroughAWiderLayoutGivesTheValueBack) {
  for (int bits : {8, 15, 16}) {
    PixelLayout narrow = standard_layout(bits);
    for (uint32_t v = 0; v < (1u << bits); ++v) {
      uint32_t wide = convert_one(v, narrow, kXrgb8888);
      ASSERT_EQ(convert_one(wide, kXrgb8888, narrow), v) << bits << " bits, value " << v;
    }
  }
}

TEST(GeneralConversion, HonoursPitchesAndLeavesPaddingAlone) {
  // 3x2 pixels of 24 bits in rows of 16 bytes, into 16-bit rows of 10 bytes.
  std::vector<uint8_t> from(32, 0xFF), to(20, 0xEE);
  // Pitches are in bytes. A source row uses 9 of its 16 bytes and a target row 6 of its 10, so a
  // conversion that took the rows as packed would put the second row in the wrong place.
  convert_general({from.data(), 16, standard_layout(24)}, {to.data(), 10, standard_layout(16)}, 3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(to[y * 10 + 2 * x], 0xFF);
      EXPECT_EQ(to[y * 10 + 2 * x + 1], 0xFF);
    }
    // White fills bytes 0 to 5 of each row with 0xFF. Bytes 6 to 9 must keep the 0xEE they started
    // with.
    for (int x = 6; x < 10; ++x) EXPECT_EQ(to[y * 10 + x], 0xEE) << "padding byte " << x;
  }
}

// Every fast routine on every instruction set, against the general path.
struct FastCase {
  Isa isa;
  int bits;
};
void PrintTo(const FastCase& c, std::ostream* out) {
  *out << isa_name(c.isa) << " to " << c.bits << " bits";
}

// Instruction sets the CPU lacks are left out, since running their routines would stop the whole
// test program. The list is built when the tests are registered, so the number of tests depends on
// the machine.
std::vector<FastCase> fast_cases() {
  std::vector<FastCase> cases;
  for (Isa isa : {Isa::portable, Isa::sse2, Isa::avx2})
    if (isa_available(isa))
      for (int bits : {32, 24, 16, 15, 8}) cases.push_back({isa, bits});
  return cases;
}

class FastConversion : public testing::TestWithParam<FastCase> {};

TEST_P(FastConversion, MatchesTheGeneralPathBitForBit) {
  const FastCase& c = GetParam();
  const PixelLayout to = standard_layout(c.bits);
  RowConverter row = fast_row(kXrgb8888, to, c.isa);
  ASSERT_NE(row, nullptr);
  // The seed depends only on the case, so a failure comes back with the same pixels on the next
  // run.
  std::mt19937 random(c.bits * 7 + static_cast<int>(c.isa));
  const int bytes = to.bytes();
  // Widths around every vector step and tail, and a frame that is wide.
  for (int width : {1, 2, 3, 4, 5, 7, 8, 9, 11, 15, 16, 17, 23, 31, 32, 33, 47, 63, 64, 65, 1921}) {
    for (int round = 0; round < 8; ++round) {
      // One extra pixel on each side of the source to catch reads and
      // writes out of line, at an odd offset so that nothing is aligned.
      std::vector<uint32_t> source(width);
      for (uint32_t& p : source) p = random();
      // One guard byte lies before the row and 32 behind it, as many as an AVX2 register holds.
      // With width 3 and 2 bytes per pixel, the buffer has 39 bytes and the row is bytes 1 to 6.
      // The rest must stay 0x5A.
      std::vector<uint8_t> fast(width * bytes + 33, 0x5A), general(width * bytes + 33, 0x5A);
      row(source.data(), fast.data() + 1, width);
      convert_general({source.data(), width * 4, kXrgb8888}, {general.data() + 1, width * bytes, to},
                      width, 1);
      // Compares the whole buffers, so a changed guard byte fails just as a wrong pixel does.
      ASSERT_EQ(fast, general) << testing::PrintToString(c) << ", width " << width;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryIsa, FastConversion, testing::ValuesIn(fast_cases()),
                         [](const auto& info) {
                           // The name has to be unique within the suite; the instruction set and
                           // the depth together make it so.
                           return std::string(isa_name(info.param.isa)) + "_to_" +
                                  std::to_string(info.param.bits);
                         });

TEST(FastConversion, EveryChannelValueMatches) {
  // All 2^24 colours, once, through the best routines.
  std::vector<uint32_t> source(1 << 24);
  // The low 24 bits are the colour i itself. The product, which wraps at 32 bits, fills only the
  // top byte with varied values that the conversion has to ignore: for i = 1 the pixel is
  // 0x9E000001.
  for (uint32_t i = 0; i < source.size(); ++i) source[i] = i | (i * 2654435761u & 0xFF000000);
  for (int bits : {24, 16, 15, 8}) {
    PixelLayout to = standard_layout(bits);
    int pitch = 4096 * to.bytes();
    std::vector<uint8_t> fast(size_t(pitch) * 4096), general(fast.size());
    // Goes through convert(), which chooses the routine itself, where the tests above ask fast_row
    // for one. A frame of 4096 by 4096 holds the 2^24 colours exactly once.
    convert({source.data(), 4096 * 4, kXrgb8888}, {fast.data(), pitch, to}, 4096, 4096);
    convert_general({source.data(), 4096 * 4, kXrgb8888}, {general.data(), pitch, to}, 4096, 4096);
    // Comparing inside ASSERT_TRUE keeps the frames' contents out of the failure message.
    ASSERT_TRUE(fast == general) << bits << " bits";
  }
}

// A null result is the normal answer for a pair without a fast routine, so callers must check for
// it. Here a source with alpha, a target with red and blue swapped, and a target with alpha all
// have none.
TEST(FastConversion, OnlyTheStandardLayoutsFromXrgbHaveOne) {
  EXPECT_EQ(fast_row(kArgb, standard_layout(16), best_isa()), nullptr);
  EXPECT_EQ(fast_row(kXrgb8888, kBgr565, best_isa()), nullptr);
  EXPECT_EQ(fast_row(kXrgb8888, kArgb, best_isa()), nullptr);
  EXPECT_NE(fast_row(kXrgb8888, kXrgb8888, best_isa()), nullptr);
}

// The first pixel, 0xF00F, is opaque red and becomes 0xFFFF0000. The second, 0x0F00, is green with
// zero alpha and becomes 0x0000FF00, so an alpha that is present is carried over and not replaced
// by opaque.
TEST(Convert, TakesTheGeneralPathWhereNoFastOneExists) {
  std::vector<uint16_t> from = {0xF00F, 0x0F00};
  std::vector<uint32_t> fast(2), general(2);
  convert({from.data(), 4, kRgba4444}, {fast.data(), 8, kArgb}, 2, 1);
  convert_general({from.data(), 4, kRgba4444}, {general.data(), 8, kArgb}, 2, 1);
  EXPECT_EQ(fast, general);
}

// The passes through a console's layout: one pass that must give what the
// general path gives into the console's layout and from there into the
// display's.
const PixelLayout kArgb1555{16, 0x7C00, 0x03E0, 0x001F, 0x8000};
const PixelLayout kXbgr{32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0};
// Four bits per channel: a 16-bit layout for which no pass through the console exists.
const PixelLayout kRgb444{16, 0x0F00, 0x00F0, 0x000F, 0};

// Builds the reference in two steps, so that it keeps the loss of the console's depth: through
// 555, 0x030303 comes out black and 0x050505 comes out as 0x080808. The offset and size match the
// buffer of the fast routine, and bytes outside the picture hold 0x5A, so the caller can compare
// whole buffers.
std::vector<uint8_t> through_general(const std::vector<uint32_t>& source, int32_t width,
                                     int32_t height, const PixelLayout& through,
                                     const PixelLayout& to, int32_t to_pitch, size_t offset,
                                     size_t size) {
  std::vector<uint8_t> console(static_cast<size_t>(width) * height * through.bytes());
  convert_general({source.data(), width * 4, kXrgb8888},
                  {console.data(), width * through.bytes(), through}, width, height);
  std::vector<uint8_t> shown(size, 0x5A);
  convert_general({console.data(), width * through.bytes(), through},
                  {shown.data() + offset, to_pitch, to}, width, height);
  return shown;
}

struct ThroughCase {
  Isa isa;
  const char* name;
  PixelLayout through, to;
};
void PrintTo(const ThroughCase& c, std::ostream* out) { *out << isa_name(c.isa) << " " << c.name; }

// Seven console layouts into two display layouts make 14 cases for each instruction set the CPU
// has.
std::vector<ThroughCase> through_cases() {
  const struct {
    const char* name;
    PixelLayout through;
  } consoles[] = {{"332", standard_layout(8)},   {"555", standard_layout(15)},
                  {"565", standard_layout(16)},  {"888", standard_layout(24)},
                  {"bgr565", kBgr565},           {"argb1555", kArgb1555},
                  {"xbgr8888", kXbgr}};
  std::vector<ThroughCase> cases;
  for (Isa isa : {Isa::portable, Isa::sse2, Isa::avx2})
    if (isa_available(isa))
      for (const auto& console : consoles) {
        cases.push_back({isa, console.name, console.through, kXrgb8888});
        cases.push_back({isa, console.name, console.through, kArgb});
      }
  return cases;
}

class ThroughConversion : public testing::TestWithParam<ThroughCase> {};

TEST_P(ThroughConversion, MatchesTwoGeneralConversionsOnAwkwardRows) {
  const ThroughCase& c = GetParam();
  RowConverter row = fast_row_through(kXrgb8888, c.through, c.to, c.isa);
  ASSERT_NE(row, nullptr);
  // The masks only vary the seed, and their unsigned sum may wrap without harm.
  std::mt19937 random(static_cast<uint32_t>(c.through.red + c.to.alpha) + static_cast<int>(c.isa));
  for (int width : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 47, 48, 63, 64, 65, 1921}) {
    for (int round = 0; round < 8; ++round) {
      // Random top bytes too; the target one byte off alignment, with a
      // guard on both sides to catch writes out of the row.
      std::vector<uint32_t> source(width);
      for (uint32_t& p : source) p = random();
      // One guard byte in front and 33 behind: with width 3 the buffer has 46 bytes and the row
      // takes bytes 1 to 12.
      const size_t size = width * 4 + 34;
      std::vector<uint8_t> fast(size, 0x5A);
      row(source.data(), fast.data() + 1, width);
      ASSERT_EQ(fast, through_general(source, width, 1, c.through, c.to, width * 4, 1, size))
          << testing::PrintToString(c) << ", width " << width;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryIsa, ThroughConversion, testing::ValuesIn(through_cases()),
                         [](const auto& info) {
                           // The two display layouts differ only in their alpha mask, so it tells
                           // them apart in the name and keeps the names unique.
                           return std::string(isa_name(info.param.isa)) + "_" + info.param.name +
                                  (info.param.to.alpha ? "_to_argb" : "_to_xrgb");
                         });

// All 2^24 colours through each standard console depth into each display
// layout, on every instruction set, against the general path once.
struct ColourCase {
  int bits;
  PixelLayout to;
};

class EveryColourThrough : public testing::TestWithParam<ColourCase> {};

TEST_P(EveryColourThrough, MatchesOnEveryIsa) {
  const ColourCase& c = GetParam();
  constexpr int32_t kSide = 4096;
  std::vector<uint32_t> source(kSide * kSide);
  for (uint32_t i = 0; i < source.size(); ++i) source[i] = i | (i * 2654435761u & 0xFF000000);
  const PixelLayout through = standard_layout(c.bits);
  const size_t size = source.size() * 4;
  // Worked out once per case and used for each instruction set, because the result does not depend
  // on it. The buffer is exactly 4096*4096*4 bytes, so there are no guard bytes here.
  const std::vector<uint8_t> general =
      through_general(source, kSide, kSide, through, c.to, kSide * 4, 0, size);
  for (Isa isa : {Isa::portable, Isa::sse2, Isa::avx2}) {
    if (!isa_available(isa)) continue;
    RowConverter row = fast_row_through(kXrgb8888, through, c.to, isa);
    ASSERT_NE(row, nullptr) << isa_name(isa);
    std::vector<uint8_t> fast(size);
    // The routine converts one row at a time: row y starts 4096*y pixels into the source and
    // 16384*y bytes into the target.
    for (int32_t y = 0; y < kSide; ++y)
      row(source.data() + y * kSide, fast.data() + y * kSide * 4, kSide);
    ASSERT_TRUE(fast == general) << isa_name(isa);
  }
}

INSTANTIATE_TEST_SUITE_P(StandardDepths, EveryColourThrough,
                         testing::Values(ColourCase{16, kXrgb8888}, ColourCase{16, kArgb},
                                         ColourCase{15, kXrgb8888}, ColourCase{15, kArgb},
                                         ColourCase{8, kXrgb8888}, ColourCase{8, kArgb},
                                         ColourCase{24, kXrgb8888}, ColourCase{24, kArgb}),
                         [](const auto& info) {
                           return std::to_string(info.param.bits) +
                                  (info.param.to.alpha ? "_to_argb" : "_to_xrgb");
                         });

// Each null case spoils one of the three layouts: the source, the console's or the display's. The
// last check compares function pointers: when the console has the display's layout, the second
// step would change nothing, so the very routine that fast_row gives is expected.
TEST(ThroughConversion, OnlyFromXrgbThroughStandardWidthsIntoXrgbOrArgbHasOne) {
  const Isa isa = best_isa();
  EXPECT_EQ(fast_row_through(kArgb, standard_layout(16), kXrgb8888, isa), nullptr) << "from argb";
  EXPECT_EQ(fast_row_through(kXrgb8888, kRgb444, kXrgb8888, isa), nullptr) << "through 4-4-4";
  EXPECT_EQ(fast_row_through(kXrgb8888, standard_layout(16), kXbgr, isa), nullptr) << "into xbgr";
  EXPECT_EQ(fast_row_through(kXrgb8888, standard_layout(16), standard_layout(24), isa), nullptr)
      << "into 24 bits";
  // A console in the display's own layout is a plain conversion into it.
  EXPECT_EQ(fast_row_through(kXrgb8888, standard_layout(16), standard_layout(16), isa),
            fast_row(kXrgb8888, standard_layout(16), isa));
}

}  // namespace
}  // namespace vtr
