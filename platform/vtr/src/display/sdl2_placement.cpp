/*
 * Stateless integer geometry: present_texture feeds pixel_scale's ratio into place, then asks
 * covers whether the resulting rectangle leaves anything to clear.
 */
#include "display/sdl2_placement.h"

#include <algorithm>

namespace vtr::display {

SDL_Rect place(int32_t width, int32_t height, int out_width, int out_height, int scale,
               Placement placement) {
  if (placement == Placement::stretched) {
    const int64_t across = static_cast<int64_t>(out_width) * height;
    const int64_t down = static_cast<int64_t>(out_height) * width;
    int w = out_width, h = out_height;
    // Width limits here; adding half the divisor rounds to nearest: 640x400 in 1000x1000 gives
    // 800640 / 1280 = 625.
    if (across < down) h = static_cast<int>((2 * across + width) / (2 * width));
    else w = static_cast<int>((2 * down + height) / (2 * height));
    return {(out_width - w) / 2, (out_height - h) / 2, w, h};
  }
  // A console that does not fit divides to 0, raised to 1; std::clamp needs its upper bound at
  // least 1 too. Width and height must be nonzero.
  scale = std::clamp(std::min(out_width / width, out_height / height), 1, std::max(1, scale));
  const int w = width * scale, h = height * scale;
  if (placement == Placement::centred) return {(out_width - w) / 2, (out_height - h) / 2, w, h};
  return {0, 0, w, h};
}

bool covers(const SDL_Rect& rect, int out_width, int out_height) {
  return rect.x <= 0 && rect.y <= 0 && rect.x + rect.w >= out_width &&
         rect.y + rect.h >= out_height;
}

int pixel_scale(int width, int pixels_wide) {
  // Fractional ratios truncate: 1200 pixels over 800 units gives 1.
  return width > 0 ? std::max(1, pixels_wide / width) : 1;
}

}  // namespace vtr::display
