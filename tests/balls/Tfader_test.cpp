/*
 * Checks the fade, which rewrites a frame in place, from the second row to the last but one. Bytes
 * 0 to 2 of a pixel become a quarter of the summed neighbours above, left, right and below,
 * rounded down, less 1 and not under 0; byte 3 is taken from the pixel below. The pass runs
 * forward through memory, so a left neighbour already holds its new value, and one wrong pixel
 * spreads into those after it. Small frames are checked against numbers worked by hand, larger
 * ones by running each available pass and ReferenceFade on equal frames and comparing them bit for
 * bit. Guard words around the pixels show writes outside the frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FadePasses.h"
#include "FadeReference.h"
#include "FrameDiff.h"
#include "FrameKinds.h"
#include "TestFrames.h"
#include "Unit_Tfader.h"

namespace {

// The fader points into the frame's own memory, so the frame must outlive it. Work keeps its
// initial value, and Size covers the whole frame; tests that need other values set them
// afterwards.
Tfader FaderOn(GuardedFrame& frame) {
  Tfader fader;
  fader.Pixels = frame.pixels();
  fader.Width = frame.width();
  fader.Height = frame.height();
  fader.Size = frame.size();
  return fader;
}

// The vector must hold at least width pixels, as its length is not checked.
void SetRow(GuardedFrame& frame, std::int32_t y, const std::vector<std::uint32_t>& pixels) {
  for (std::int32_t x = 0; x < frame.width(); ++x) frame.at(x, y) = pixels[static_cast<std::size_t>(x)];
}

std::vector<std::uint32_t> Row(GuardedFrame& frame, std::int32_t y) {
  std::vector<std::uint32_t> row;
  for (std::int32_t x = 0; x < frame.width(); ++x) row.push_back(frame.at(x, y));
  return row;
}

TEST(Tfader, StartsWithEveryFieldZero) {
  const Tfader fader;
  EXPECT_EQ(fader.Work, 0u);
  EXPECT_EQ(fader.Pixels, nullptr);
  EXPECT_EQ(fader.Width, 0);
  EXPECT_EQ(fader.Height, 0);
  EXPECT_EQ(fader.Size, 0);
}

// Element 3 has only its right neighbour: 200 / 4 - 1 = 49. Element 4 adds that new 49 to 40: 89 /
// 4 = 22, less 1 is 21; the old 100 would have given 34. Element 5 has 21 / 4 = 5, less 1 is 4,
// and being the last pixel faded it is also left in Work.
TEST(Tfader, FadesThreeByThreeWithNewLeftNeighbours) {
  GuardedFrame frame(3, 3);
  SetRow(frame, 1, {Grey(100), Grey(200), Grey(40)});
  Tfader fader = FaderOn(frame);
  fader.Fade();
  EXPECT_EQ(Row(frame, 0), (std::vector<std::uint32_t>{0, 0, 0}));
  EXPECT_EQ(Row(frame, 1), (std::vector<std::uint32_t>{Grey(49), Grey(21), Grey(4)}));
  EXPECT_EQ(Row(frame, 2), (std::vector<std::uint32_t>{0, 0, 0}));
  EXPECT_EQ(fader.Work, Grey(4));
  EXPECT_TRUE(frame.GuardsIntact());
}

// Two faded rows show that neighbours run on across row ends. Element 5 takes element 6, the start
// of the next row, as its right: 0 + 26 + 80 + 160 = 266, which gives 65. Element 6 then takes
// that 65 as its left and the new 69 above it: 134 gives 32. The 171 in byte 3 of element 7 moves
// up to element 4, and element 7 gets the 0 from below.
TEST(Tfader, FadesThreeByFourTakingByte3FromBelow) {
  GuardedFrame frame(3, 4);
  SetRow(frame, 1, {Grey(100), Grey(200), Grey(40)});
  SetRow(frame, 2, {Grey(80), 171u << 24, Grey(160)});
  Tfader fader = FaderOn(frame);
  fader.Fade();
  EXPECT_EQ(Row(frame, 1), (std::vector<std::uint32_t>{Grey(69), Grey(26) | 171u << 24, Grey(65)}));
  EXPECT_EQ(Row(frame, 2), (std::vector<std::uint32_t>{Grey(32), Grey(53), Grey(28)}));
  EXPECT_EQ(Row(frame, 3), (std::vector<std::uint32_t>{0, 0, 0}));
  EXPECT_EQ(fader.Work, Grey(28));
}

TEST(Tfader, FadesEachByteOnItsOwn) {
  // The first faded pixel of a 3 x 3 frame: above is element 0, left
  // element 2, right element 4, below element 6; element 3's own value
  // does not count.
  struct Case {
    const char* name;
    std::uint32_t above, left, right, below, own, want;
  };
  // Four bytes of 255 sum to 1020, which needs ten bits, so bytes added in place would spill into
  // the next one. The zero bytes between them must also stay 0 when the 1 is taken off, not wrap
  // to 255.
  const Case cases[] = {
      {"all four 255 give 254", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFEFEFE},
      {"a sum of 3 or less gives 0", 0x00010203, 0x00010000, 0x00000100, 0x00000000, 0xFFFFFFFF, 0x00000000},
      {"sums of 4 and 7 give 0, 8 gives 1", 0x00040702, 0x00000001, 0x00000000, 0x00000005, 0, 0x00000001},
      {"bytes do not carry into each other", 0x00FF00FF, 0x00FF00FF, 0x00FF00FF, 0x00FF00FF, 0, 0x00FE00FE},
      {"byte 3 from below, not from the others", 0x11000000, 0x22000000, 0x33000000, 0x44000000, 0x55000000, 0x44000000},
  };
  for (const Case& c : cases) {
    GuardedFrame frame(3, 3);
    frame.at(0, 0) = c.above;
    // Left means the pixel before in memory, so for the first pixel of a row it is the last one of
    // the row above.
    frame.at(2, 0) = c.left;
    frame.at(0, 1) = c.own;
    frame.at(1, 1) = c.right;
    frame.at(0, 2) = c.below;
    Tfader fader = FaderOn(frame);
    fader.Fade();
    EXPECT_EQ(frame.at(0, 1), c.want) << c.name;
  }
}

TEST(Tfader, InAFrameOnePixelWideLeftIsAboveAndRightIsBelow) {
  GuardedFrame frame(1, 4);
  frame.at(0, 0) = Grey(40);
  frame.at(0, 1) = Grey(255);
  frame.at(0, 2) = Grey(100);
  frame.at(0, 3) = Grey(60) | 0x7F000000;
  Tfader fader = FaderOn(frame);
  fader.Fade();
  // Element 1: 40 + 40 + 100 + 100 = 280 -> 69. Element 2: 69 + 69 + 60 + 60 = 258 -> 63.
  EXPECT_EQ(frame.at(0, 1), Grey(69));
  EXPECT_EQ(frame.at(0, 2), Grey(63) | 0x7F000000);
  EXPECT_EQ(frame.at(0, 0), Grey(40));
  EXPECT_EQ(frame.at(0, 3), Grey(60) | 0x7F000000);
}

// Frames that the pass must leave exactly as they are, scratch pixel
// included: no pixels, too few rows, widths and sizes that cover nothing.
TEST(Tfader, LeavesFramesItDoesNotCoverUntouched) {
  struct Case {
    const char* name;
    std::int32_t width, height;  // of the frame in memory
    std::int32_t fieldWidth, fieldSize;
    bool nullPixels;
  };
  // A frame has something to fade only when Size - Width is greater than Width: two rows of 8 give
  // 16 - 8 = 8, which is not. Width 0 and width -1 with size 16 would pass that comparison, so
  // they need the width itself to be checked.
  const Case cases[] = {
      {"no pixels", 8, 8, 8, 64, true},
      {"one row", 8, 1, 8, 8, false},
      {"two rows", 8, 2, 8, 16, false},
      {"one pixel", 1, 1, 1, 1, false},
      {"two rows one pixel wide", 1, 2, 1, 2, false},
      {"width 0", 4, 4, 0, 16, false},
      {"negative width", 4, 4, -4, -16, false},
      {"negative width, positive size", 4, 4, -1, 16, false},
      {"size 0", 4, 4, 4, 0, false},
      {"negative size", 4, 4, 4, -16, false},
  };
  for (const Case& c : cases) {
    GuardedFrame frame(c.width, c.height);
    FillRandom(frame.view(), 9);
    const auto before = frame.copy();
    // The fields are set one by one because here they have to disagree with the frame in memory.
    // Work gets a nonzero start so that a write to it shows.
    Tfader fader;
    fader.Pixels = c.nullPixels ? nullptr : frame.pixels();
    fader.Width = c.fieldWidth;
    fader.Height = c.height;
    fader.Size = c.fieldSize;
    fader.Work = 0x600DF00D;
    fader.Fade();
    EXPECT_TRUE(SamePixels(frame, before)) << c.name;
    EXPECT_EQ(fader.Work, 0x600DF00Du) << c.name;
    EXPECT_TRUE(frame.GuardsIntact()) << c.name;
  }
}

TEST(Tfader, NeverWritesTheFirstAndLastRows) {
  GuardedFrame frame(17, 9);
  FillRandom(frame.view(), 12);
  const auto first = Row(frame, 0), last = Row(frame, 8);
  Tfader fader = FaderOn(frame);
  for (int pass = 0; pass < 3; ++pass) fader.Fade();
  EXPECT_EQ(Row(frame, 0), first);
  EXPECT_EQ(Row(frame, 8), last);
}

// ---------------------------------------------------------------- every pass against the reference

TEST(Tfader, EveryPassMatchesTheReferenceBitForBit) {
  // Many widths lie at or right beside a power of two, so that passes working in blocks meet exact
  // multiples as well as leftovers on either side.
  const std::int32_t widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 127, 128, 129,
                                 130, 131, 255, 256, 257, 319, 320, 383, 513, 640, 1001, 1920};
  // Heights 1 and 2 leave no pixel to fade; 3 leaves a single row, whose neighbours above and
  // below are both border rows.
  const std::int32_t heights[] = {1, 2, 3, 4, 5, 9};
  const Content contents[] = {Content::kRandom, Content::kAnimation, Content::kFlatRows,
                              Content::kRandomWithFlatRows};
  // With no passes the loops would run nothing and the test would succeed without a comparison.
  ASSERT_FALSE(AvailableFadePasses().empty());
  std::uint32_t seed = 1;
  for (const FadePass& pass : AvailableFadePasses()) {
    for (std::int32_t width : widths) {
      for (std::int32_t height : heights) {
        for (Content content : contents) {
          // The last frames of each shape cut Size short of a whole row.
          for (std::int32_t shortBy : {0, 0, 0, width > 1 ? width / 2 + 1 : 0}) {
            GuardedFrame frame(width, height);
            Fill(frame, content, ++seed);
            // For 8 x 4 the cut is 5, so Size is 27 and the fade covers elements 8 to 18, ending
            // in the middle of the third row.
            const std::int32_t size = frame.size() - shortBy;
            auto want = frame.copy();
            const std::uint32_t wantWork = ReferenceFade(want.data(), width, size, 0x600DF00D);

            Tfader fader = FaderOn(frame);
            fader.Size = size;
            fader.Work = 0x600DF00D;
            // A pass is run only when there is at least one pixel to fade. It does not set Work,
            // so the test reads it from the last faded pixel: in a 3 x 3 frame that is element 9 -
            // 3 - 1 = 5. Otherwise Work keeps its start value, which the reference must then
            // return too.
            if (std::ptrdiff_t{size} - width > width) {
              pass.run(frame.pixels(), width, size);
              fader.Work = frame.pixels()[size - width - 1];
            }
            const std::string what = std::string(pass.name) + " " + std::to_string(width) + "x" +
                                     std::to_string(height) + " size " + std::to_string(size) + " " + Name(content);
            ASSERT_TRUE(SamePixels(frame, want)) << what;
            ASSERT_EQ(fader.Work, wantWork) << what;
            ASSERT_TRUE(frame.GuardsIntact()) << what;
          }
        }
      }
    }
  }
}

TEST(Tfader, EveryPassMatchesTheReferenceWhateverTheFirstRowHolds) {
  // The second row goes through the vector passes only while no byte of the
  // first row is 255, which would not fit their terms: such bytes, in each
  // colour and at each end of the row, must send it the plain way. (A run
  // of them, so that some meet the neighbour sums that overflow.) A first
  // row whose only 255s are in byte 3 fits.
  struct Case {
    const char* name;
    std::int32_t x;  // first of 16 pixels with the byte at 255; -1: none
    int byte;
  };
  const Case cases[] = {{"none", -1, 0},       {"blue first", 0, 0},  {"green middle", 500, 1},
                        {"red last", 985, 2},   {"blue last", 985, 0}, {"top byte only", -1, 3}};
  std::mt19937 random(17);
  for (const FadePass& pass : AvailableFadePasses()) {
    for (const Case& c : cases) {
      GuardedFrame frame(1001, 5);
      FillRandom(frame.view(), 23);
      for (std::int32_t x = 0; x < frame.width(); ++x) {
        // Bytes 0 to 2 below 255, byte 3 anything.
        std::uint32_t pixel = static_cast<std::uint32_t>(random()) | 0xFF000000u;
        // Flipping the lowest bit turns 255 into 254 and leaves the other bytes alone.
        for (int b = 0; b < 3; ++b)
          if ((pixel >> (8 * b) & 0xFF) == 0xFF) pixel ^= 1u << (8 * b);
        // Only the "top byte only" case keeps byte 3 at 255; the others clear it, so that their
        // sole 255s are the ones set below.
        frame.at(x, 0) = c.byte == 3 ? pixel : pixel & 0x00FFFFFFu;
      }
      // An x of -1 skips the loop. Starting at 985, the 16 pixels end exactly at the last one,
      // 1000.
      for (std::int32_t x = c.x; c.x >= 0 && x < c.x + 16; ++x) frame.at(x, 0) |= 0xFFu << (8 * c.byte);
      auto want = frame.copy();
      ReferenceFade(want.data(), frame.width(), frame.size());
      pass.run(frame.pixels(), frame.width(), frame.size());
      EXPECT_TRUE(SamePixels(frame, want)) << pass.name << " " << c.name;
    }
  }
}

TEST(Tfader, EveryPassMatchesTheReferenceOnSmoothFrames) {
  // A random frame faded 30 times is smooth: the starts of many segments
  // meet only after more than 16 steps, and some never do.
  for (const FadePass& pass : AvailableFadePasses()) {
    for (std::int32_t width : {1029, 1920}) {
      GuardedFrame frame(width, 60);
      FillRandom(frame.view(), static_cast<std::uint32_t>(width));
      // The reference does the smoothing, so every pass starts from the same frame and is itself
      // judged on one fade only.
      for (int fade = 0; fade < 30; ++fade) ReferenceFade(frame.pixels(), width, frame.size());
      auto want = frame.copy();
      ReferenceFade(want.data(), width, frame.size());
      pass.run(frame.pixels(), width, frame.size());
      ASSERT_TRUE(SamePixels(frame, want)) << pass.name << " " << width;
      ASSERT_TRUE(frame.GuardsIntact()) << pass.name << " " << width;
    }
  }
}

TEST(Tfader, FindsByte255InTheFirstThreeBytesOnly) {
  std::vector<std::uint32_t> pixels(9, 0xFFFEFEFEu);
  for (std::ptrdiff_t count = 0; count <= 9; ++count) EXPECT_FALSE(AnyByte255(pixels.data(), count)) << count;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    for (int b = 0; b < 3; ++b) {
      std::vector<std::uint32_t> one = pixels;
      one[i] |= 0xFFu << (8 * b);
      EXPECT_TRUE(AnyByte255(one.data(), 9)) << "pixel " << i << " byte " << b;
      // A count of i stops just before the changed pixel, so a search that reads past its count is
      // caught.
      EXPECT_FALSE(AnyByte255(one.data(), static_cast<std::ptrdiff_t>(i))) << "pixel " << i << " byte " << b;
    }
  }
}

TEST(Tfader, FadeUsesTheChosenPassAndMatchesTheReferenceOverManyFrames) {
  // Frames of the running animation, faded again and again by Fade itself.
  GuardedFrame frame(333, 47);
  GuardedFrame want(333, 47);
  // Both frames are built from the same seed and so start equal. From then on each is faded only
  // by its own side, so an error in Fade would carry into the later passes.
  RunAnimation(frame, 3, 99, [](std::uint32_t* p, std::int32_t w, std::int32_t s) { ReferenceFade(p, w, s); });
  RunAnimation(want, 3, 99, [](std::uint32_t* p, std::int32_t w, std::int32_t s) { ReferenceFade(p, w, s); });
  Tfader fader = FaderOn(frame);
  for (int pass = 0; pass < 20; ++pass) {
    fader.Fade();
    const std::uint32_t work = ReferenceFade(want.pixels(), want.width(), want.size());
    ASSERT_TRUE(SamePixels(frame, want)) << "pass " << pass;
    ASSERT_EQ(fader.Work, work);
  }
  EXPECT_TRUE(frame.GuardsIntact());
}

}  // namespace
