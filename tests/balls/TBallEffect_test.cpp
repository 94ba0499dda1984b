/*
 * Checks how a ball moves, bounces, draws, erases and resets, mostly on small frames whose pixels
 * can be compared whole. A ball borrows the frame's pixel pointer and size; Move advances the
 * position, turns the speed at a border and then draws, and Erase clears the pixel at the ball's
 * present position, so it has to come before the next Move. Tests that use Reset seed the shared
 * random generator first, which makes their balls repeatable. Some expectations are worked out by
 * hand, others by replaying the generator's stream or by running a second ball alongside.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "TestFrames.h"
#include "Unit_TBallEffect.h"
#include "rtl/random.h"

namespace {

// Position, speed and colour stay zero for the caller to set. The ball keeps a bare pointer into
// the frame, so the frame must outlive it.
TBallEffect BallOn(GuardedFrame& frame) {
  TBallEffect ball;
  ball.Pixels = frame.pixels();
  ball.Width = frame.width();
  ball.Height = frame.height();
  return ball;
}

// The one element of the frame that differs from before, or -1 when none.
std::ptrdiff_t ChangedElement(const std::vector<std::uint32_t>& before, GuardedFrame& frame) {
  // The result doubles as a "found one already" flag: a second difference fails the expectation,
  // and the last one found is returned. A pixel overwritten with its old value goes unnoticed, so
  // callers need a colour the frame does not hold.
  std::ptrdiff_t changed = -1;
  const auto after = frame.copy();
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    EXPECT_EQ(changed, -1) << "more than one pixel written";
    changed = static_cast<std::ptrdiff_t>(i);
  }
  return changed;
}

TEST(TBallEffect, StartsWithEveryFieldZero) {
  const TBallEffect ball;
  EXPECT_EQ(ball.X, 0);
  EXPECT_EQ(ball.Y, 0);
  EXPECT_EQ(ball.DX, 0);
  EXPECT_EQ(ball.DY, 0);
  EXPECT_EQ(ball.Color, 0u);
  EXPECT_EQ(ball.Pixels, nullptr);
  EXPECT_EQ(ball.Width, 0);
  EXPECT_EQ(ball.Height, 0);
}

TEST(TBallEffect, DrawsAtThePositionRoundedHalfToEven) {
  struct Case {
    double x, y;
    std::ptrdiff_t element;  // on a frame 4 wide and 6 high
  };
  // The element is row * 4 + column. For 1.4, 2.5 the column is 1 and the row rounds down to the
  // even 2, giving 9; for 1.4, 3.5 the row rounds up to the even 4, giving 17.
  const Case cases[] = {
      {1.4, 2.5, 9},  {1.4, 3.5, 17}, {0.5, 0, 0},   {1.5, 0, 2},    {2.5, 0, 2},
      {0.49, 0, 0},   {0.51, 0, 1},   {0, 0.5, 0},   {0, 1.5, 8},    {2.5000001, 0, 3},
  };
  for (const Case& c : cases) {
    GuardedFrame frame(4, 6);
    TBallEffect ball = BallOn(frame);
    ball.X = c.x;
    ball.Y = c.y;
    ball.Color = 0x12345678;
    const auto before = frame.copy();
    ball.Draw();
    EXPECT_EQ(ChangedElement(before, frame), c.element) << c.x << ", " << c.y;
    EXPECT_EQ(frame.pixels()[c.element], 0x12345678u);
  }
}

TEST(TBallEffect, EraseAndDrawStoreWholePixelsWithoutBlending) {
  GuardedFrame frame(5, 5);
  TBallEffect ball = BallOn(frame);
  ball.X = 2;
  ball.Y = 3;
  ball.Color = 0xAB000000;  // shows black, but byte 3 is carried
  frame.at(2, 3) = 0x00FFFFFF;
  ball.Draw();
  EXPECT_EQ(frame.at(2, 3), 0xAB000000u);
  ball.Erase();
  EXPECT_EQ(frame.at(2, 3), 0u);
  frame.at(2, 3) = 0xFFFFFFFF;
  ball.Erase();
  ball.Draw();
  EXPECT_EQ(frame.at(2, 3), 0xAB000000u);
}

// A bounce is decided on the position after the step. With extent 10, 9.5 + 0.75 = 10.25 reaches
// the extent, so the position becomes 9 and the speed turns; 9.15 + 0.75 = 9.9 stays below 10 and
// is kept, although it is past the last whole place.
struct MoveCase {
  const char* name;
  double position, speed;
  std::int32_t extent;
  double wantPosition, wantSpeed;
};

// Each case runs on both axes: X with Width, Y with Height.
const MoveCase kMoveCases[] = {
    {"inside, no bounce", 4.5, 0.75, 10, 5.25, 0.75},
    {"past the far border snaps to the last place", 9.5, 0.75, 10, 9, -0.75},
    {"in the last half pixel, no bounce", 9.15, 0.75, 10, 9.9, 0.75},
    {"exactly on the far border bounces", 9, 1, 10, 9, -1},
    {"exactly 0 does not bounce", 0.25, -0.25, 10, 0, -0.25},
    {"below 0 snaps to 0", 0, -0.25, 10, 0, 0.25},
    {"still", 3, 0, 10, 3, 0},
    {"a frame one pixel across", 0.5, 0.5, 1, 0, -0.5},
    {"a frame with no pixels", 0, 0.5, 0, 0, 0.5},  // snaps to -1, then to 0: the speed turns twice
};

// One axis of a ball: its position, speed and extent, and the position of
// the other axis, which moving along this one must not touch.
struct Axis {
  const char* name;
  double TBallEffect::*position;
  double TBallEffect::*speed;
  std::int32_t TBallEffect::*extent;
  double TBallEffect::*otherPosition;
  std::int32_t TBallEffect::*otherExtent;
};
// Pointers to members let one loop body test both axes, so a mix-up of X with Height or of DY with
// DX shows in one of the two passes.
const Axis kAxes[] = {
    {"X", &TBallEffect::X, &TBallEffect::DX, &TBallEffect::Width, &TBallEffect::Y, &TBallEffect::Height},
    {"Y", &TBallEffect::Y, &TBallEffect::DY, &TBallEffect::Height, &TBallEffect::X, &TBallEffect::Width},
};

TEST(TBallEffect, MoveAdvancesAndBouncesOnEachAxis) {
  for (const MoveCase& c : kMoveCases) {
    for (const Axis& axis : kAxes) {
      TBallEffect ball;
      ball.*axis.extent = c.extent;
      ball.*axis.position = c.position;
      ball.*axis.speed = c.speed;
      // The other axis gets room and a place well inside it, and its speed stays zero, so any
      // change there can only come from the axis under test.
      ball.*axis.otherExtent = 10;
      ball.*axis.otherPosition = 5;
      ball.Move();
      // Sums such as 9.15 + 0.75 are not exact in binary, so the position is compared within a few
      // units in the last place. The speed at most changes sign and can be compared exactly.
      EXPECT_DOUBLE_EQ(ball.*axis.position, c.wantPosition) << axis.name << ": " << c.name;
      EXPECT_EQ(ball.*axis.speed, c.wantSpeed) << axis.name << ": " << c.name;
      EXPECT_EQ(ball.*axis.otherPosition, 5) << axis.name << ": " << c.name;
    }
  }
}

TEST(TBallEffect, MoveEndsByDrawing) {
  GuardedFrame frame(10, 4);
  TBallEffect ball = BallOn(frame);
  // The step reaches 10.25 and snaps back to 9, so finding the colour in column 9 shows that
  // drawing uses the position after the bounce.
  ball.X = 9.5;
  ball.DX = 0.75;
  ball.Y = 1;
  ball.Color = 0x00FF00FF;
  ball.Move();
  EXPECT_EQ(frame.at(9, 1), 0x00FF00FFu);
}

TEST(TBallEffect, WithoutPixelsMovesAsUsualAndWritesNothing) {
  GuardedFrame frame(10, 10);
  TBallEffect with = BallOn(frame);
  with.X = 8.5;
  with.Y = 0.25;
  with.DX = 0.75;
  with.DY = -0.5;
  with.Color = 1;
  TBallEffect without = with;
  without.Pixels = nullptr;
  // Five steps take the balls through both kinds of bounce: Y goes from 0.25 to -0.25 and snaps to
  // 0 in the first step, X goes from 8.5 to 9.25 and then reaches 10 and snaps to 9 in the second.
  for (int i = 0; i < 5; ++i) {
    with.Move();
    without.Erase();
    without.Move();
    without.Draw();
    EXPECT_EQ(without.X, with.X);
    EXPECT_EQ(without.Y, with.Y);
    EXPECT_EQ(without.DX, with.DX);
    EXPECT_EQ(without.DY, with.DY);
  }
}

// Frames of every small shape, balls started anywhere in them, positions in
// the last half pixel included: every Draw writes one pixel inside the frame
// and the Erase after it clears exactly that pixel.
TEST(TBallEffect, NeverWritesOutsideTheFrameAndEraseMeetsTheDraw) {
  const std::pair<std::int32_t, std::int32_t> shapes[] = {{1, 1}, {1, 5}, {5, 1}, {2, 2}, {2, 3},
                                                          {3, 3}, {4, 6}, {10, 7}, {11, 2}};
  rtl::SetRandomSeed(2024);
  for (auto [width, height] : shapes) {
    GuardedFrame frame(width, height);
    for (int b = 0; b < 50; ++b) {
      TBallEffect ball = BallOn(frame);
      // Reset is wanted here for its speed and colour; the position it picks is replaced below.
      ball.Reset();
      // Start anywhere, the last half pixel of each axis included.
      ball.X = rtl::Random(width * 8) / 8.0;
      // Steps of an eighth are exact in binary and include the halves where rounding matters. For
      // height 6 the draw is 0 to 47, so Y runs from 0 to 5.875.
      ball.Y = rtl::Random(height * 8) / 8.0;
      for (int step = 0; step < 40; ++step) {
        ball.Move();
        ASSERT_TRUE(frame.GuardsIntact()) << width << "x" << height;
        ASSERT_GE(ball.X, 0);
        // The bound is the width and not width - 1, because a position in the last half pixel is
        // kept without a bounce.
        ASSERT_LT(ball.X, width);
        ASSERT_GE(ball.Y, 0);
        ASSERT_LT(ball.Y, height);
        // One pixel holds the ball: the nearest to its position, or the
        // last column or row when the position is in their outer half.
        const auto drawn = frame.copy();
        const auto at = std::find(drawn.begin(), drawn.end(), ball.Color) - drawn.begin();
        // All but one pixel must be zero, which also catches a pixel left over from an earlier
        // step.
        ASSERT_EQ(std::count(drawn.begin(), drawn.end(), 0u), static_cast<std::ptrdiff_t>(drawn.size()) - 1);
        const double col = static_cast<double>(at % width), row = static_cast<double>(at / width);
        // In a frame 4 wide, X = 3.9 would round to column 4, which does not exist, so the ball is
        // drawn in column 3 at a distance of 0.9. Only the last column or row may be that far off.
        ASSERT_TRUE(col == width - 1 ? std::fabs(col - ball.X) < 1 : std::fabs(col - ball.X) <= 0.5) << ball.X;
        ASSERT_TRUE(row == height - 1 ? std::fabs(row - ball.Y) < 1 : std::fabs(row - ball.Y) <= 0.5) << ball.Y;
        ball.Erase();
        ASSERT_EQ(frame.copy(), std::vector<std::uint32_t>(frame.view().size(), 0u))
            << width << "x" << height << " at " << ball.X << ", " << ball.Y;
      }
    }
  }
}

TEST(TBallEffect, NothingIsWrittenOnAFrameWithNoPixels) {
  const std::pair<std::int32_t, std::int32_t> shapes[] = {{0, 5}, {5, 0}, {0, 0}, {-3, 4}, {4, -3}};
  rtl::SetRandomSeed(3);
  for (auto [width, height] : shapes) {
    GuardedFrame frame(1, 1);  // the only word the ball may be handed; it must stay
    frame.at(0, 0) = 0x5555AAAA;
    TBallEffect ball;
    ball.Pixels = frame.pixels();
    ball.Width = width;
    ball.Height = height;
    ball.Reset();
    for (int i = 0; i < 10; ++i) {
      // Erasing before the first Move also tries the position exactly as Reset left it.
      ball.Erase();
      ball.Move();
    }
    EXPECT_EQ(frame.at(0, 0), 0x5555AAAAu) << width << "x" << height;
    EXPECT_TRUE(frame.GuardsIntact());
  }
}

TEST(TBallEffect, ResetStartsInsideEvenOnTinyFrames) {
  struct Case {
    std::int32_t extent;
    double want;  // every start on that axis
  };
  // With extent 3, place 1 is the only one off both borders; with 2 it is the last place; with 1
  // only place 0 exists.
  const Case cases[] = {{3, 1}, {2, 1}, {1, 0}};
  rtl::SetRandomSeed(11);
  for (const Case& c : cases) {
    for (int i = 0; i < 100; ++i) {
      TBallEffect ball;
      ball.Width = c.extent;
      ball.Height = 50;
      ball.Reset();
      EXPECT_EQ(ball.X, c.want) << "width " << c.extent;
      ball = TBallEffect{};
      ball.Width = 50;
      ball.Height = c.extent;
      ball.Reset();
      EXPECT_EQ(ball.Y, c.want) << "height " << c.extent;
    }
  }
}

TEST(TBallEffect, ResetDrawsPositionVelocityAndColourInOrder) {
  rtl::SetRandomSeed(77);
  TBallEffect ball;
  ball.Width = 640;
  ball.Height = 480;
  ball.Reset();

  // The same seed replays the same stream, so the draws below must keep Reset's order and ranges:
  // one extra or swapped call would shift every later value.
  rtl::SetRandomSeed(77);
  const double x = 1 + rtl::Random(638);
  const double y = 1 + rtl::Random(478);
  double dx = 0, dy = 0;
  // Both speeds are drawn again when both are zero, so a ball can never stand still; a repeat uses
  // up two more numbers before the colour.
  while (dx == 0 && dy == 0) {
    // A draw of 0 gives -1.00 and one of 199 gives 0.99, so +1.00 never comes up.
    dx = (rtl::Random(200) - 100) / 100.0;
    dy = (rtl::Random(200) - 100) / 100.0;
  }
  std::uint32_t bytes[4];
  for (std::uint32_t& b : bytes) b = static_cast<std::uint32_t>(rtl::Random(256));
  EXPECT_EQ(ball.X, x);
  EXPECT_EQ(ball.Y, y);
  EXPECT_EQ(ball.DX, dx);
  EXPECT_EQ(ball.DY, dy);
  // The first byte drawn is the lowest: 0x11, 0x22, 0x33, 0x44 would give 0x44332211.
  EXPECT_EQ(ball.Color, bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24);
}

TEST(TBallEffect, ResetCoversItsRangesUniformly) {
  const std::int32_t width = 12, height = 7;
  const int draws = 40000;
  std::vector<int> columns(width), rows(height);
  std::set<double> speeds;
  int stillOnOneAxis = 0;
  std::uint32_t colourBits = 0;
  rtl::SetRandomSeed(4242);
  for (int i = 0; i < draws; ++i) {
    TBallEffect ball;
    ball.Width = width;
    ball.Height = height;
    ball.Reset();
    ASSERT_EQ(ball.X, std::floor(ball.X));
    ASSERT_GE(ball.X, 1);
    ASSERT_LE(ball.X, width - 2);
    ASSERT_GE(ball.Y, 1);
    ASSERT_LE(ball.Y, height - 2);
    ASSERT_FALSE(ball.DX == 0 && ball.DY == 0);
    ASSERT_NE(ball.Color, 0u);
    ++columns[static_cast<std::size_t>(ball.X)];
    ++rows[static_cast<std::size_t>(ball.Y)];
    // Equal hundredths come from the same division and give the same double, so the set holds one
    // entry for each distinct speed.
    speeds.insert(ball.DX);
    speeds.insert(ball.DY);
    stillOnOneAxis += ball.DX == 0 || ball.DY == 0;
    // The bits of all colours are gathered here, so the final check shows that each of the 32 was
    // set at least once.
    colourBits |= ball.Color;
  }
  // Each column 1..10 and row 1..5 equally likely: within 10% of its share.
  for (std::int32_t c = 1; c <= width - 2; ++c) EXPECT_NEAR(columns[c], draws / (width - 2), draws / (width - 2) / 10) << c;
  // For 5 inner rows the share is 40000 / 5 = 8000 and the tolerance 800.
  for (std::int32_t r = 1; r <= height - 2; ++r) EXPECT_NEAR(rows[r], draws / (height - 2), draws / (height - 2) / 10) << r;
  // All 200 speeds -1.00 .. +0.99 come up, and nothing else.
  ASSERT_EQ(speeds.size(), 200u);
  EXPECT_EQ(*speeds.begin(), -1.0);
  EXPECT_EQ(*speeds.rbegin(), 0.99);
  for (double s : speeds) EXPECT_NEAR(s * 100, std::round(s * 100), 1e-9);
  EXPECT_GT(stillOnOneAxis, 0);  // one axis may be still: about 1 ball in 100
  EXPECT_EQ(colourBits, 0xFFFFFFFFu);
}

}  // namespace
