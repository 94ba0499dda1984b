#include "display/sdl2_driver.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>

#include "display/sdl2_wayland_probe.h"
#include "environment.h"

namespace vtr::display {

namespace {

// libdecor draws a window's decorations through a plugin from its folder.
bool libdecor_has_plugin() {
  std::string folder = env("LIBDECOR_PLUGIN_DIR");
  if (folder.empty()) folder = VTR_LIBDECOR_PLUGIN_DIR;
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator(folder, error))
    if (file.path().extension() == ".so") return true;
  return false;
}

}  // namespace

std::vector<VideoDriver> video_drivers() {
  const std::string asked = env("SDL_VIDEODRIVER");
  if (!asked.empty()) return {{asked, "SDL_VIDEODRIVER asks for it"}};
  std::vector<VideoDriver> drivers;
  if (wayland_compositor_live())
    drivers.push_back({"wayland", "WAYLAND_DISPLAY names a live compositor"});
  drivers.push_back({"", drivers.empty() ? "no live Wayland compositor" : "Wayland did not start"});
  return drivers;
}

void apply_video_hints(const VideoDriver& driver) {
  if (driver.name.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  else SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.name.c_str());
  // The direct path writes the window's own pixels with no renderer behind
  // where the window system has such pixels (X11). A compositor has none:
  // there SDL makes the window's surface from a texture, which this hint
  // must allow.
  const bool wayland = driver.name.rfind("wayland", 0) == 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, wayland ? "1" : "0");
  // With no plugin libdecor draws nothing that xdg-shell would not, and
  // SDL 2.26 through it crashed on reopening a console (in a callback for
  // the window it had closed); SDL then uses xdg-shell directly.
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, libdecor_has_plugin() ? "1" : "0");
}

bool video_on_wayland() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "wayland") == 0;
}

}  // namespace vtr::display
