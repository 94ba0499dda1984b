// The sdl2 backend's events (see sdl2_backend.h): SDL has one event queue
// for every window, so each event goes to the console whose window it
// concerns, and each console's pump hands on its own.
#include "display/sdl2_backend.h"

#include <string>
#include <utility>

#include "display/sdl2_keys.h"
#include "display/sdl2_mode_guard.h"
#include "display/sdl2_wayland_connection.h"
#include "display/sdl2_window_system.h"
#include "vtr.h"

namespace vtr::display {

Sdl2Backend* Sdl2Backend::owner_of(Uint32 window_id) {
  for (Sdl2Backend* console = open_consoles_; console; console = console->next_open_)
    if (console->window_id_ == window_id) return console;
  return nullptr;
}

// Hands one SDL event to the open console whose window it concerns, so that
// no console's pump loses another console's keys.
void Sdl2Backend::route(const SDL_Event& event) {
  Sdl2Backend* owner = nullptr;
  int32_t code = 0;
  if (event.type == SDL_KEYDOWN) {
    // SDL names no window for a key that comes before it has taken in the
    // window's focus (it waits a moment for that); the X server sends SDL
    // only the keys of its own windows, so it is the newest console's.
    owner = event.key.windowID ? owner_of(event.key.windowID) : open_consoles_;
    code = key_code(event.key.keysym);
  } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
    owner = owner_of(event.window.windowID);
    code = VTR_KEY_CLOSE;
  } else if (event.type == SDL_WINDOWEVENT) {
    Sdl2Backend* console = owner_of(event.window.windowID);
    if (!console) return;
    switch (event.window.event) {
      case SDL_WINDOWEVENT_EXPOSED: console->exposed_ = true; break;
      // A window another program destroys is unmapped first.
      case SDL_WINDOWEVENT_HIDDEN: console->check_gone(); break;
      case SDL_WINDOWEVENT_RESTORED: console->stepped_aside_ = false; break;
      default: break;
    }
  }
  if (owner) owner->pending_.push_back(code);
}

void Sdl2Backend::route_pending() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) route(event);
}

void Sdl2Backend::check_gone() {
  if (gone_ || !window_gone(window_.get())) return;
  gone_ = true;
  loss_ = "its window was destroyed by another program";
}

// SDL answers a compositor that went away with one quit event, which is
// no console's, and then carries on as if nothing had happened.
void Sdl2Backend::check_connection() {
  if (gone_) return;
  loss_ = wayland_connection_lost(window_.get());
  gone_ = !loss_.empty();
}

void Sdl2Backend::pump(Events& events, int32_t wait_ms) {
  if (std::string why; mode_guard_lost(why)) events.problem(why);
  SDL_Event event;
  if (wait_ms > 0 && pending_.empty() && SDL_WaitEventTimeout(&event, wait_ms)) route(event);
  route_pending();
  if (exposed_) {
    repaint();
    // The repaint's round trips read what came meanwhile (a window
    // manager's ping, say) off the connection: handled now, since the
    // event source no longer shows it.
    route_pending();
  }
  // SDL sends what its pump queued (the answer to a compositor's ping)
  // only as its next pump begins.
  wayland_flush(window_.get());
  check_connection();
  for (const int32_t code : pending_) {
    if (code == VTR_KEY_CLOSE) events.close_requested();
    else events.key_pressed(code);
  }
  pending_.clear();
  if (!loss_.empty()) events.window_lost(std::exchange(loss_, std::string()));
}

// Whatever the second pass above could not finish: a repaint due again
// (events keep coming), events read off the connection by a later request,
// events routed here by another console's pump.
bool Sdl2Backend::events_left() const {
  return exposed_ || !pending_.empty() || !loss_.empty() ||
         (window_ && !gone_ && (events_queued(window_.get()) || wayland_events_queued(window_.get())));
}

// SDL's one queue: what is routed to no open console is dropped.
void Sdl2Backend::drain() { route_pending(); }

bool Sdl2Backend::switched_away() const {
  return window_ && request_.fullscreen && !gone_ && !stepped_aside_ && !minimised() &&
         !has_keyboard_focus(window_.get());
}

// SDL minimises a full screen as it does when a full screen loses the
// focus by its own rule: the desktop mode first, then the window.
void Sdl2Backend::step_aside() {
  stepped_aside_ = true;
  SDL_MinimizeWindow(window_.get());
}

// Shows the last frame again in an uncovered window, from what the display
// shows it from (the texture, or the window's pixels as the present keeps
// them); no pacing. A failure here shows at the next present.
void Sdl2Backend::repaint() {
  exposed_ = false;
  if (!take_error_.empty() || gone_) return;
  std::string ignored;
  if (on_surface_) present_surface(ignored);
  else present_texture({nullptr, request_.width, request_.height, 0, request_.layout}, ignored);
}

}  // namespace vtr::display
