#include "display/sdl2_wayland_probe.h"

namespace vtr::display {

// Windows has no Wayland compositor.
WaylandSocket probe_wayland_socket() { return {}; }

}  // namespace vtr::display
