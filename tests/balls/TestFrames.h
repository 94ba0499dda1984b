// Frames for the effects' tests and benchmarks: guarded frames that show any
// write outside them, random frames, and frames from the running animation.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <vector>

#include "Unit_TBallEffect.h"
#include "rtl/random.h"

// A frame of width x height pixels with guard words on both sides.
class GuardedFrame {
 public:
  static constexpr std::size_t kGuard = 64;
  static constexpr std::uint32_t kGuardWord = 0xA5C3E10Fu;

  GuardedFrame(std::int32_t width, std::int32_t height)
      : width_(width), height_(height), words_(kGuard + Count() + kGuard, kGuardWord) {
    std::fill(pixels(), pixels() + Count(), 0u);
  }

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  std::int32_t size() const { return width_ * height_; }
  std::uint32_t* pixels() { return words_.data() + kGuard; }
  std::span<std::uint32_t> view() { return {pixels(), Count()}; }
  std::vector<std::uint32_t> copy() const {
    return {words_.begin() + kGuard, words_.begin() + static_cast<std::ptrdiff_t>(kGuard + Count())};
  }
  std::uint32_t& at(std::int32_t x, std::int32_t y) { return pixels()[std::ptrdiff_t{y} * width_ + x]; }

  bool GuardsIntact() const {
    auto intact = [](auto first, auto last) { return std::all_of(first, last, [](std::uint32_t w) { return w == kGuardWord; }); };
    return intact(words_.begin(), words_.begin() + kGuard) && intact(words_.end() - kGuard, words_.end());
  }

 private:
  std::size_t Count() const {
    return width_ > 0 && height_ > 0 ? static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) : 0;
  }

  std::int32_t width_, height_;
  std::vector<std::uint32_t> words_;
};

// Every pixel, first and last rows included, random in all four bytes.
inline void FillRandom(std::span<std::uint32_t> pixels, std::uint32_t seed) {
  std::mt19937 random(seed);
  for (std::uint32_t& p : pixels) p = static_cast<std::uint32_t>(random());
}

using FadeFunction = std::function<void(std::uint32_t* pixels, std::int32_t width, std::int32_t size)>;

// The animation's 1000 balls, each started at its random place on the frame,
// drawing from a stream seeded afresh with seed.
inline std::vector<TBallEffect> BallsOn(const GuardedFrame& frame, std::uint32_t seed) {
  rtl::SetRandomSeed(seed);
  std::vector<TBallEffect> balls(1000);
  for (TBallEffect& ball : balls) {
    ball.Width = frame.width();
    ball.Height = frame.height();
    ball.Reset();
  }
  return balls;
}

// One frame of the animation up to its fade, as the frame loop makes it with
// "clear" and "fade" on: the balls erased and moved, the first and last rows
// blackened.
inline void MoveBallsAndBlackenBorders(GuardedFrame& frame, std::vector<TBallEffect>& balls) {
  for (TBallEffect& ball : balls) {
    ball.Pixels = frame.pixels();
    ball.Erase();
  }
  for (TBallEffect& ball : balls) ball.Move();
  const std::ptrdiff_t width = frame.width();
  const std::ptrdiff_t last_row = (frame.height() - std::ptrdiff_t{1}) * width;
  std::fill_n(frame.pixels(), width, 0u);
  std::fill_n(frame.pixels() + last_row, width, 0u);
}

// The frame as the animation leaves it after some frames with 1000 balls,
// "clear" and "fade" on: each frame made as above, then faded by fade.
inline void RunAnimation(GuardedFrame& frame, int frames, std::uint32_t seed, const FadeFunction& fade) {
  std::vector<TBallEffect> balls = BallsOn(frame, seed);
  for (int f = 0; f < frames; ++f) {
    MoveBallsAndBlackenBorders(frame, balls);
    fade(frame.pixels(), frame.width(), frame.size());
  }
}
