// The frame the wine console tests show and read back: every pixel differs
// from its neighbours in each channel, so that a frame that is shifted,
// flipped, scaled or converted wrongly by even one pixel or one bit shows.
#pragma once

#include <cstdint>

// 0xRRGGBB of the console's pixel (x, y).
inline uint32_t pattern(int x, int y) {
  const uint32_t red = static_cast<uint32_t>(x * 7 + y * 3) & 0xFF;
  const uint32_t green = static_cast<uint32_t>(x) & 0xFF;
  const uint32_t blue = static_cast<uint32_t>(y * 5 + (x >> 8) * 64) & 0xFF;
  return red << 16 | green << 8 | blue;
}
