// One ball of the animation: a single pixel of random colour that moves at a
// constant speed on each axis and bounces off the borders of the frame.
#pragma once

#include <cstdint>

class TBallEffect {
 public:
  double X = 0;   // column, 0 at the left
  double Y = 0;   // row, 0 at the top
  double DX = 0;  // columns per frame
  double DY = 0;  // rows per frame
  std::uint32_t Color = 0;
  std::uint32_t* Pixels = nullptr;  // the frame, borrowed for one frame; may be null
  std::int32_t Width = 0;
  std::int32_t Height = 0;

  // A random start inside the frame, a random velocity that is not zero on
  // both axes (each component one of -1.00, -0.99, ..., +0.99) and a random
  // colour that is not 0.
  void Reset();
  // Writes 0 to the ball's pixel.
  void Erase();
  // Advances one frame, snapping to the border and turning back on leaving
  // the frame, then draws.
  void Move();
  // Writes Color to the ball's pixel.
  void Draw();

 private:
  std::uint32_t* Pixel() const;
  void Store(std::uint32_t value) const;
};
