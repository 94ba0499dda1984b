// The sdl2 backend's events (see sdl2_backend.h): SDL has one event queue
// for every window, so each event goes to the console whose window it
// concerns, and each console's pump hands on its own.
#include "display/sdl2_backend.h"

#include <string>

#include "display/sdl2_keys.h"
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
  } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
    if (Sdl2Backend* uncovered = owner_of(event.window.windowID)) uncovered->exposed_ = true;
  }
  if (owner) owner->pending_.push_back(code);
}

void Sdl2Backend::pump(Events& events, int32_t wait_ms) {
  SDL_Event event;
  if (wait_ms > 0 && pending_.empty() && SDL_WaitEventTimeout(&event, wait_ms)) route(event);
  while (SDL_PollEvent(&event)) route(event);
  if (exposed_) repaint();
  for (const int32_t code : pending_) {
    if (code == VTR_KEY_CLOSE) events.close_requested();
    else events.key_pressed(code);
  }
  pending_.clear();
}

// Shows the last frame again in an uncovered window, from what the display
// shows it from (the texture, or the window's pixels as the present keeps
// them); no pacing. A failure here shows at the next present.
void Sdl2Backend::repaint() {
  exposed_ = false;
  if (!take_error_.empty()) return;
  std::string ignored;
  if (on_surface_) present_surface(ignored);
  else present_texture({nullptr, request_.width, request_.height, 0, request_.layout}, ignored);
}

}  // namespace vtr::display
