#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FadePasses.h"

namespace {

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// floor(s / 4) - 1, clamped at 0, is max(s - 4, 0) / 4. Computed without a
// branch, which random pixels would mispredict half the time.
std::uint32_t FadedByte(std::uint32_t sum) {
  const std::int32_t less = static_cast<std::int32_t>(sum) - 4;
  return static_cast<std::uint32_t>(less & ~(less >> 31)) >> 2;
}

}  // namespace

void FadeSpanSerial(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t begin, std::ptrdiff_t end) {
  // The left neighbour's bytes are kept apart from one pixel to the next, so
  // that the chain through them is only an add and the clamp.
  const std::uint32_t left = pixels[begin - 1];
  std::uint32_t left0 = Channel(left, 0), left1 = Channel(left, 8), left2 = Channel(left, 16);
  for (std::ptrdiff_t i = begin; i < end; ++i) {
    // Read from the frame every time: in a frame one pixel wide the pixel
    // above is the left one, just written.
    const std::uint32_t above = pixels[i - width];
    const std::uint32_t right = pixels[i + 1];
    const std::uint32_t below = pixels[i + width];
    left0 = FadedByte(Channel(above, 0) + Channel(right, 0) + Channel(below, 0) + left0);
    left1 = FadedByte(Channel(above, 8) + Channel(right, 8) + Channel(below, 8) + left1);
    left2 = FadedByte(Channel(above, 16) + Channel(right, 16) + Channel(below, 16) + left2);
    pixels[i] = left0 | left1 << 8 | left2 << 16 | (below & 0xFF000000u);
  }
}

void FadeSerial(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size) {
  FadeSpanSerial(pixels, width, width, size - width);
}

bool AnyByte255(const std::uint32_t* pixels, std::ptrdiff_t count) {
  // Two pixels at a time: with byte 3 set, a byte of ~word is zero exactly
  // where the pixel's byte is 255, and the usual test finds a zero byte.
  std::uint64_t found = 0;
  std::ptrdiff_t i = 0;
  for (; i + 2 <= count; i += 2) {
    std::uint64_t word;
    std::memcpy(&word, pixels + i, sizeof word);
    const std::uint64_t flipped = ~word | 0xFF000000FF000000u;
    found |= (flipped - 0x0101010101010101u) & ~flipped & 0x8080808080808080u;
  }
  for (; i < count; ++i)
    for (int shift = 0; shift < 24; shift += 8) found |= (pixels[i] >> shift & 0xFFu) == 0xFFu;
  return found != 0;
}
