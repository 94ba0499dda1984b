// SDL's renderer on Windows is Direct3D, chosen by SDL itself: the GL
// probe and the look for a GPU serve the choice on X11 only, and are not
// asked here.
#include "display/sdl2_gl_probe.h"

namespace vtr::display {
namespace {

class NoQuestion final : public GlQuestion {
 public:
  GlProbe answer() override { return {GlProbe::Found::unknown, "Windows has no X11 display to ask"}; }
  bool answered() override { return true; }
};

}  // namespace

GpuAccess gpu_access() { return {true, "Windows, where SDL chooses"}; }

std::unique_ptr<GlQuestion> ask_gl() { return std::make_unique<NoQuestion>(); }

}  // namespace vtr::display
