// Whether a Wayland compositor is there to be used.
#pragma once

namespace vtr::display {

// True when WAYLAND_DISPLAY names a compositor that accepts connections
// now (a socket left by one that ended does not count); false where there
// is no Wayland.
bool wayland_compositor_live();

}  // namespace vtr::display
