#include "Unit_TBallEffect.h"

#include <cmath>
#include <cstddef>

#include "rtl/random.h"

namespace {

// A start coordinate on an axis of the given extent: 1 to extent - 2 keeps
// the ball off the border. An axis of one pixel has only 0; an axis of none
// has no pixel at all and 0 is as good as any, since nothing is drawn there.
double StartCoordinate(std::int32_t extent) {
  if (extent < 2) return 0;
  return 1 + rtl::Random(extent - 2);
}

// One velocity component: -1.00, -0.99, ..., +0.99.
double RandomSpeed() { return (rtl::Random(200) - 100) / 100.0; }

// Moves a coordinate by its speed; leaving [0, extent) snaps it to the last
// place inside and turns the speed round.
void Advance(double& position, double& speed, std::int32_t extent) {
  position += speed;
  if (!(extent > position)) {
    position = extent - 1.0;
    speed = -speed;
  }
  if (position < 0) {
    position = 0;
    speed = -speed;
  }
}

// The pixel index on an axis of the given extent: the position rounded to
// the nearest integer, halves to even (rint in the default rounding mode),
// kept inside 0 to extent - 1 because rounding can carry a position in the
// last half pixel to extent itself.
std::ptrdiff_t PixelIndex(double position, std::int32_t extent) {
  const double rounded = std::rint(position);
  if (!(rounded > 0)) return 0;  // NaN included, should a caller set one
  if (rounded >= extent) return extent - std::ptrdiff_t{1};
  return static_cast<std::ptrdiff_t>(rounded);
}

}  // namespace

void TBallEffect::Reset() {
  X = StartCoordinate(Width);
  Y = StartCoordinate(Height);
  DX = 0;
  DY = 0;
  while (DX == 0 && DY == 0) {
    DX = RandomSpeed();
    DY = RandomSpeed();
  }
  Color = 0;
  while (Color == 0) {
    // Four draws in byte order; byte 3 counts in the test like the others.
    const auto b0 = static_cast<std::uint32_t>(rtl::Random(256));
    const auto b1 = static_cast<std::uint32_t>(rtl::Random(256));
    const auto b2 = static_cast<std::uint32_t>(rtl::Random(256));
    const auto b3 = static_cast<std::uint32_t>(rtl::Random(256));
    Color = b0 | b1 << 8 | b2 << 16 | b3 << 24;
  }
}

void TBallEffect::Erase() { Store(0); }

void TBallEffect::Move() {
  Advance(X, DX, Width);
  Advance(Y, DY, Height);
  Draw();
}

void TBallEffect::Draw() { Store(Color); }

// The ball's pixel, or null when there is no frame to write to. The index is
// computed in 64 bits, where a frame of any size in memory cannot overflow it.
std::uint32_t* TBallEffect::Pixel() const {
  if (Pixels == nullptr || Width < 1 || Height < 1) return nullptr;
  return Pixels + PixelIndex(Y, Height) * Width + PixelIndex(X, Width);
}

void TBallEffect::Store(std::uint32_t value) const {
  if (std::uint32_t* pixel = Pixel()) *pixel = value;
}
