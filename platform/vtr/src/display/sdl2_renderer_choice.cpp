#include "display/sdl2_renderer_choice.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "display/sdl2_gl_probe.h"

namespace vtr::display {
namespace {

// What this machine's display and OpenGL call for.
RendererChoice decide() {
  const char* video = SDL_GetCurrentVideoDriver();
  if (!video || std::strcmp(video, "x11") != 0)
    return {false, std::string("SDL's choice on ") + (video ? video : "this display")};
  const GlProbe gl = probe_gl();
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

}  // namespace

bool names_software_gl(const std::string& renderer) {
  std::string name = renderer;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (name.find(software) != std::string::npos) return true;
  return false;
}

RendererChoice choose_renderer() {
  // SDL_RENDER_DRIVER is read afresh: the user may set it between consoles.
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (asked && *asked) return {false, std::string("SDL_RENDER_DRIVER asks for \"") + asked + "\""};
  static const RendererChoice machine = decide();
  return machine;
}

bool renderer_waits_for_retrace(const SDL_RendererInfo& info) {
  // SDL's software renderer takes the vsync flag but never waits.
  return (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && std::strcmp(info.name, "software") != 0;
}

}  // namespace vtr::display
