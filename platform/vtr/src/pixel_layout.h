// The layout of one direct-colour pixel: its bits and its channel masks.
// Shared by the core (formats, conversion) and the display backends.
#pragma once

#include <cstdint>

namespace vtr {

struct PixelLayout {
  int32_t bits = 0;  // 8, 15, 16, 24 or 32
  uint32_t red = 0, green = 0, blue = 0, alpha = 0;

  // Bytes one pixel takes in memory: 1, 2, 3 or 4.
  int32_t bytes() const { return (bits + 7) / 8; }
  bool operator==(const PixelLayout&) const = default;
};

// The program-facing 32-bit layout 0x00RRGGBB.
inline constexpr PixelLayout kXrgb8888{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};

}  // namespace vtr
