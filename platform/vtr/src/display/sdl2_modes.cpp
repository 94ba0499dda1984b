/*
 * Works on mode lists and a desktop mode that the caller supplies, and keeps no state between
 * calls. One function turns a list into a sorted menu without duplicates, another picks a single
 * entry for a requested size. The last compares such an entry with the desktop's mode.
 */
#include "display/sdl2_modes.h"

#include <algorithm>
#include <cstdlib>

namespace vtr::display {

std::vector<Mode> offered_modes(const std::vector<SDL_DisplayMode>& modes) {
  std::vector<Mode> offered;
  for (const SDL_DisplayMode& mode : modes)
    offered.push_back(
        {mode.w, mode.h, static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format)), mode.refresh_rate});
  const auto larger = [](const Mode& a, const Mode& b) {
    const int64_t area_a = static_cast<int64_t>(a.width) * a.height;
    const int64_t area_b = static_cast<int64_t>(b.width) * b.height;
    if (area_a != area_b) return area_a > area_b;
    if (a.width != b.width) return a.width > b.width;
    if (a.bits != b.bits) return a.bits > b.bits;
    return a.refresh > b.refresh;
  };
  const auto same = [](const Mode& a, const Mode& b) {
    return a.width == b.width && a.height == b.height && a.bits == b.bits;
  };
  std::stable_sort(offered.begin(), offered.end(), larger);
  // unique drops only adjacent equals, so the sort must come first. Refresh sorts last and
  // descending: of 1920x1080x32 at 144 and 60, the 144 entry leads and stays.
  offered.erase(std::unique(offered.begin(), offered.end(), same), offered.end());
  return offered;
}

std::optional<SDL_DisplayMode> fullscreen_mode(const std::vector<SDL_DisplayMode>& modes,
                                               const std::optional<SDL_DisplayMode>& desktop,
                                               int32_t width, int32_t height, int32_t frequency) {
  // With no desktop mode known, 0 stays, and the lowest refresh rate then counts as nearest.
  if (frequency == 0 && desktop) frequency = desktop->refresh_rate;
  std::optional<SDL_DisplayMode> best;
  const auto area = [](const SDL_DisplayMode& m) { return static_cast<int64_t>(m.w) * m.h; };
  const auto off = [frequency](const SDL_DisplayMode& m) { return std::abs(m.refresh_rate - frequency); };
  for (const SDL_DisplayMode& mode : modes) {
    if (mode.w < width || mode.h < height) continue;
    // Refresh only breaks ties in area: for 800x600 at 60, 800x600 at 75 beats 1024x768 at 60.
    if (!best || area(mode) < area(*best) || (area(mode) == area(*best) && off(mode) < off(*best)))
      best = mode;
  }
  return best;
}

bool changes_desktop(const SDL_DisplayMode& mode, const std::optional<SDL_DisplayMode>& desktop) {
  return !desktop || mode.w != desktop->w || mode.h != desktop->h ||
         mode.refresh_rate != desktop->refresh_rate;
}

}  // namespace vtr::display
