// The fade pass written the plain way, one element and one byte at a time,
// with no shortcut: what every fast pass must match bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

// Fades elements width to size - width - 1 of pixels; returns the scratch
// pixel as the pass leaves it (the last element written, or work unchanged
// when nothing is covered).
inline std::uint32_t ReferenceFade(std::uint32_t* pixels, std::int32_t width, std::int32_t size,
                                   std::uint32_t work = 0) {
  for (std::ptrdiff_t i = width; i < std::ptrdiff_t{size} - width; ++i) {
    const std::uint32_t neighbours[4] = {pixels[i - width], pixels[i - 1], pixels[i + 1], pixels[i + width]};
    work = neighbours[3];
    for (int byte = 0; byte < 3; ++byte) {
      int sum = 0;
      for (std::uint32_t n : neighbours) sum += static_cast<int>((n >> (8 * byte)) & 0xFF);
      int result = sum / 4 - 1;
      if (result < 0) result = 0;
      work = (work & ~(0xFFu << (8 * byte))) | static_cast<std::uint32_t>(result) << (8 * byte);
    }
    pixels[i] = work;
  }
  return work;
}
