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

// With no plugin libdecor draws nothing that xdg-shell would not. SDL 2.26
// destroys a window without its libdecor frame, and the compositor's next
// word for that frame (when another window takes the focus) calls SDL back
// for the window it has freed: a console reopened with the plugin there
// crashes (and resizing a frame that was hidden and shown again crashes in
// libdecor 0.1). Debian 12 installs the plugin with SDL by default.
bool libdecor_usable() {
  SDL_version linked;
  SDL_GetVersion(&linked);
  return SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) >= SDL_VERSIONNUM(2, 28, 0) &&
         libdecor_has_plugin();
}

}  // namespace

std::vector<VideoDriver> video_drivers() {
  const std::string asked = env("SDL_VIDEODRIVER");
  if (!asked.empty()) return {{asked, "SDL_VIDEODRIVER asks for it"}};
  const WaylandSocket wayland = probe_wayland_socket();
  switch (wayland.kind) {
    case WaylandSocket::Kind::compositor:
      // A desktop session runs Xwayland beside the compositor, and SDL
      // would take X11.
      if (!wayland.named) return {{"", "WAYLAND_DISPLAY is not set"}};
      return {{"wayland", "WAYLAND_DISPLAY names a live compositor"},
              {"", "Wayland did not start"}};
    case WaylandSocket::Kind::other:
      // SDL's own choice would try that socket when X11 is not there.
      return {{"x11", "no Wayland compositor at " + wayland.what}};
    case WaylandSocket::Kind::none: break;
  }
  return {{"", "no live Wayland compositor"}};
}

void apply_video_hints(const VideoDriver& driver) {
  if (driver.name.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  else SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.name.c_str());
  // The direct path writes the window's own pixels with no renderer behind
  // where the window system has such pixels (X11). A compositor has none:
  // there SDL makes the window's surface from a texture, which this hint
  // must allow.
  const bool wayland = driver.name.starts_with("wayland");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, wayland ? "1" : "0");
  // SDL then uses xdg-shell directly, with the compositor's decorations
  // where it offers them.
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, libdecor_usable() ? "1" : "0");
  // On Windows: window sizes in the desktop's logical pixels, and a
  // window's device pixels (SDL_GetWindowSizeInPixels) as many more as the
  // display's scale, as on Wayland, so that the placement shows each
  // console pixel as whole device pixels. With it SDL declares the process
  // per-monitor (v2) DPI aware, falling back to what older Windows offer,
  // unless the program declared its awareness already (in its manifest):
  // the system refuses a second declaration. An unaware program's windows
  // are scaled, blurred, by Windows. The other systems' drivers do not
  // read the hint.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
}

bool video_on_wayland() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "wayland") == 0;
}

}  // namespace vtr::display
