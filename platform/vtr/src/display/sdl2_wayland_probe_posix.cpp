#include "display/sdl2_wayland_probe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "environment.h"

namespace vtr::display {
namespace {

// The socket WAYLAND_DISPLAY names: a path, or a name in XDG_RUNTIME_DIR.
std::string wayland_socket() {
  const std::string display = env("WAYLAND_DISPLAY");
  if (display.empty() || display[0] == '/') return display;
  const std::string runtime = env("XDG_RUNTIME_DIR");
  return runtime.empty() ? "" : runtime + "/" + display;
}

}  // namespace

bool wayland_compositor_live() {
  const std::string path = wayland_socket();
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A socket file left by a compositor that ended refuses the connection.
  const bool live = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return live;
}

}  // namespace vtr::display
