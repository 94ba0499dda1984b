// Whether a Wayland compositor is there to be used.
#pragma once

#include <string>

namespace vtr::display {

// What answers at the socket that SDL's Wayland driver would connect to
// (WAYLAND_DISPLAY, a path or a name in XDG_RUNTIME_DIR; libwayland's
// "wayland-0" when it is unset).
struct WaylandSocket {
  enum class Kind {
    none,        // nothing: no such socket, or one left by a compositor
                 // that ended (it refuses); libwayland fails cleanly there
    compositor,  // a compositor: it answered a round trip of the protocol
    other,       // something else: a socket that takes the connection but
                 // answers no round trip in time, or refuses it otherwise
                 // (SDL's driver would crash or hang on it)
  };
  Kind kind = Kind::none;
  bool named = false;  // WAYLAND_DISPLAY names it (not the default)
  std::string what;    // the socket and, for other, what it did, for the log
};

// Connects to the socket and, when it takes the connection, asks it for
// one round trip of the Wayland protocol, waiting at most about a second
// for the answer; never blocks longer. Kind::none where there is no
// Wayland.
WaylandSocket probe_wayland_socket();

}  // namespace vtr::display
