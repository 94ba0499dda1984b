// SDL's renderer on Windows is Direct3D, chosen by SDL itself: the GL
// probe serves the choice on X11 only, and is not asked here.
#include "display/sdl2_gl_probe.h"

namespace vtr::display {

GlProbe probe_gl() { return {GlProbe::Found::unknown, "Windows has no X11 display to ask"}; }

}  // namespace vtr::display
