#include "display/sdl2_wayland_probe.h"

namespace vtr::display {

// Windows has no Wayland compositor.
bool wayland_compositor_live() { return false; }

}  // namespace vtr::display
