// SDL's Wayland connection, through libwayland-client: the same library
// SDL uses (one copy in the process, whether SDL links it or loads it).
#include "display/sdl2_wayland_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client-core.h>

#include <cerrno>
#include <cstring>

namespace vtr::display {
namespace {

// SDL's connection for window; nullptr when it is not on Wayland.
wl_display* connection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
    return nullptr;
  return info.info.wl.display;
}

}  // namespace

int wayland_descriptor(SDL_Window* window) {
  wl_display* display = connection(window);
  return display ? wl_display_get_fd(display) : -1;
}

void wayland_flush(SDL_Window* window) {
  wl_display* display = connection(window);
  // A full socket takes the rest at the next flush.
  if (display && wl_display_get_error(display) == 0) wl_display_flush(display);
}

// Whoever reads the descriptor reads every queue's events: the GL stack
// waiting for a frame, or a round trip, leaves the keys and pings it read
// queued. prepare_read refuses while the default queue holds any; when it
// accepts, the read it prepares is called off at once.
bool wayland_events_queued(SDL_Window* window) {
  wl_display* display = connection(window);
  if (!display || wl_display_get_error(display) != 0) return false;
  if (wl_display_prepare_read(display) != 0) return true;
  wl_display_cancel_read(display);
  return false;
}

std::string wayland_connection_lost(SDL_Window* window) {
  wl_display* display = connection(window);
  const int error = display ? wl_display_get_error(display) : 0;
  if (error == 0) return "";
  if (error == EPROTO) return "the Wayland compositor ended the connection for a protocol error";
  return std::string("the connection to the Wayland compositor is lost: ") + std::strerror(error);
}

}  // namespace vtr::display
