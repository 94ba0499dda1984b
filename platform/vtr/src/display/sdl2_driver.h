// Which of SDL's video drivers the sdl2 backend runs on, and the hints that
// go with each.
#pragma once

#include <string>
#include <vector>

namespace vtr::display {

// One way to start SDL's video: the driver to ask for ("" lets SDL choose)
// and why, for the log.
struct VideoDriver {
  std::string name;
  std::string reason;
};

// The drivers to try, in order. A user's SDL_VIDEODRIVER is the only one.
// Else: native Wayland first when WAYLAND_DISPLAY names a live compositor
// (a desktop session runs Xwayland too, and SDL would take X11), then
// SDL's own choice; X11 alone when the Wayland socket holds something that
// is not a compositor (SDL's own choice would crash or hang on it); SDL's
// own choice otherwise.
std::vector<VideoDriver> video_drivers();

// Sets SDL's hints for starting video with driver; call before
// SDL_InitSubSystem.
void apply_video_hints(const VideoDriver& driver);

// True when SDL's video runs on Wayland.
bool video_on_wayland();

}  // namespace vtr::display
