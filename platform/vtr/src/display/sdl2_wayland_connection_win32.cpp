#include "display/sdl2_wayland_connection.h"

namespace vtr::display {

// Windows has no Wayland compositor.
int wayland_descriptor(SDL_Window*) { return -1; }
void wayland_flush(SDL_Window*) {}
bool wayland_events_queued(SDL_Window*) { return false; }
std::string wayland_connection_lost(SDL_Window*) { return ""; }

}  // namespace vtr::display
