// Choosing among the display's modes: those a console offers, and the one
// a full screen asks for.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "display/display.h"

namespace vtr::display {

// The modes a console offers from SDL's list: largest first (by area, then
// width, depth and refresh rate), one per size and depth, at its highest
// refresh rate.
std::vector<Mode> offered_modes(const std::vector<SDL_DisplayMode>& modes);

// The full-screen mode for a width x height console among modes: the
// smallest that holds it, at the refresh rate nearest frequency (0: the
// desktop mode's, when it is known); nullopt when none holds it.
std::optional<SDL_DisplayMode> fullscreen_mode(const std::vector<SDL_DisplayMode>& modes,
                                               const std::optional<SDL_DisplayMode>& desktop,
                                               int32_t width, int32_t height, int32_t frequency);

// True when mode is not the desktop mode (or that is not known): showing a
// full screen in it switches the display.
bool changes_desktop(const SDL_DisplayMode& mode, const std::optional<SDL_DisplayMode>& desktop);

}  // namespace vtr::display
