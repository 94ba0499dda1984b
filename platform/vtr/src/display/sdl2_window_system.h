// What the sdl2 backend asks of the window system beyond what SDL does:
// where a new window goes, who has the keyboard focus, errors about
// windows that may be gone, a window that another program destroyed, the
// descriptor the window system's events come on and the events read off it
// already. Each call takes SDL's
// window and, where the window system has no such thing, does nothing or
// answers as it says.
#pragma once

#include <functional>

struct SDL_Window;

namespace vtr::display {

// Lets the window system put window (not shown yet) where it puts a new
// window of its own accord, instead of where SDL put it: SDL gives a
// window a position of its own, centred when none is asked. Does nothing
// where SDL's placement is already the system's.
void let_window_manager_place(SDL_Window* window);

// True when the window system's active window is another window of this
// process; false when it is window itself, a window of another program,
// none, or not known (the user turned to another program or minimised
// the console): only the program's own windows give the focus back.
bool own_window_active(SDL_Window* window);

// While it lives, the window system's errors about the requests made for
// window (and for other windows on its connection, such as one that may be
// gone) are ignored, instead of reaching a handler that might end the
// process or hang it; the errors of earlier requests still go where they
// went. Traps nest. Does nothing where the window system reports no errors
// that way. Costs no allocation.
class WindowSystemErrorTrap {
 public:
  explicit WindowSystemErrorTrap(SDL_Window* window);
  ~WindowSystemErrorTrap();
  WindowSystemErrorTrap(const WindowSystemErrorTrap&) = delete;
  WindowSystemErrorTrap& operator=(const WindowSystemErrorTrap&) = delete;

 private:
  // What the window system needs to end the trap (its connection and the
  // handler the trap replaced); unused where it has none.
  void* connection_ = nullptr;
  void (*previous_handler_)() = nullptr;
};

// True when another program destroyed the window system's window of
// window (nothing stops one); false while it is there, and where the
// window system cannot tell.
bool window_gone(SDL_Window* window);

// Calls destroy, which destroys window and what draws into it (renderer,
// texture), in a way that returns even when another program destroyed the
// window system's window already (nothing stops one): the errors of
// requests about the gone window are ignored, and SDL does not wait for
// word of the window that will never come. Where the window system has no
// such trouble it only calls destroy.
void destroy_window(SDL_Window* window, const std::function<void()>& destroy);

// A descriptor that is readable while the window system has events for
// window's pump; -1 where there is none (there the program pumps after
// each pass of its message loop).
int event_descriptor(SDL_Window* window);

// True when events for window's connection have been read off its
// descriptor already (a round trip reads what comes meanwhile) and wait
// unhandled, where the descriptor no longer shows them; false where the
// window system keeps no such queue.
bool events_queued(SDL_Window* window);

// True while window has the keyboard focus, as the window system says now
// (SDL learns of a change only at a later pump, and after a mode change
// late); where it cannot say, as SDL last heard.
bool has_keyboard_focus(SDL_Window* window);

}  // namespace vtr::display
