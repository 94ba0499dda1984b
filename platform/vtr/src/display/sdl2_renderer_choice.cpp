#include "display/sdl2_renderer_choice.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "log.h"

namespace vtr::display {
namespace {

// What the probe's answer calls for.
RendererChoice from_probe(const GlProbe& gl) {
  switch (gl.found) {
    case GlProbe::Found::unknown:
      return {false, "OpenGL here cannot be asked (" + gl.text + "), SDL's choice"};
    case GlProbe::Found::none:
      return {true, "no OpenGL here"};
    case GlProbe::Found::unnamed:
      return {false, "OpenGL here is a vendor's driver"};
    case GlProbe::Found::named:
      break;
  }
  if (names_software_gl(gl.text))
    return {true, "OpenGL here is " + gl.text + ", which draws in software"};
  return {false, "OpenGL here is " + gl.text};
}

class ThisMachine final : public MachineFacts {
 public:
  std::string video_driver() override {
    const char* video = SDL_GetCurrentVideoDriver();
    return video ? video : "";
  }
  std::string render_driver() override {
    // Read afresh: the user may set it between consoles.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return asked ? asked : "";
  }
  GpuAccess gpu_access() override { return display::gpu_access(); }
  std::unique_ptr<GlQuestion> ask_gl() override { return display::ask_gl(); }
};

}  // namespace

void RendererChooser::prepare() {
  if (machine_ || question_ || !facts_.render_driver().empty() || facts_.video_driver() != "x11")
    return;
  const GpuAccess gpu = facts_.gpu_access();
  if (!gpu.possible) {
    machine_ = {true, "no GPU can be reached here (" + gpu.found +
                          "), so OpenGL would draw in software; it is not asked"};
    return;
  }
  log::line("note: asking OpenGL what it is, in a child process: there is " + gpu.found);
  question_ = facts_.ask_gl();
}

RendererChoice RendererChooser::choose() {
  const std::string asked = facts_.render_driver();
  if (!asked.empty()) return {false, "SDL_RENDER_DRIVER asks for \"" + asked + "\""};
  const std::string video = facts_.video_driver();
  if (video != "x11") return {false, "SDL's choice on " + (video.empty() ? "this display" : video)};
  prepare();
  if (!machine_) {
    machine_ = from_probe(question_->answer());
    question_.reset();
  }
  return *machine_;
}

void RendererChooser::settle() {
  if (question_ && question_->answered()) machine_ = from_probe(question_->answer());
  question_.reset();
}

// Never destroyed as a static: a probe under way is ended when the last
// console goes (the consoles' teardown at exit too), and a forked child
// that exits must not end its parent's probe, nor join a thread it lacks.
RendererChooser& renderer_chooser() {
  static RendererChooser* const chooser = new RendererChooser(*new ThisMachine);
  return *chooser;
}

bool names_software_gl(const std::string& renderer) {
  std::string name = renderer;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (name.find(software) != std::string::npos) return true;
  return false;
}

bool renderer_waits_for_retrace(const SDL_RendererInfo& info) {
  // SDL's software renderer takes the vsync flag but never waits.
  return (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && std::strcmp(info.name, "software") != 0;
}

}  // namespace vtr::display
