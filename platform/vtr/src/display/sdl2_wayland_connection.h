// What the sdl2 backend needs of SDL's connection to a Wayland compositor
// beyond what SDL does: its descriptor for the event source, the requests
// a pump leaves unsent, the events read but not handled, and word of a
// compositor that went away. Each call takes a console's window; for a
// window that is not on Wayland it does nothing and answers as it says.
#pragma once

#include <string>

struct SDL_Window;

namespace vtr::display {

// The descriptor that is readable while the compositor has sent events
// for window's pump; -1 for a window elsewhere.
int wayland_descriptor(SDL_Window* window);

// Sends the requests that SDL's pump left queued: SDL sends them only as
// its next pump begins, and the answer to the compositor's ping would wait
// there for another event.
void wayland_flush(SDL_Window* window);

// True when events that a present or a round trip read off the descriptor
// wait in the connection's queue for a pump, where the descriptor no
// longer shows them; false for a window elsewhere.
bool wayland_events_queued(SDL_Window* window);

// Why the connection broke (the compositor ended, or closed it); empty
// while it holds, and for a window elsewhere. SDL carries on as if
// nothing had happened: every call then succeeds and shows nothing.
std::string wayland_connection_lost(SDL_Window* window);

}  // namespace vtr::display
