// The window system on X11, through the X connection SDL opened.
#include "display/sdl2_window_system.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <optional>

namespace vtr::display {
namespace {

// SDL's X connection and window for window; nullopt when it is not on X11.
struct XWindow {
  Display* display;
  Window window;
};

std::optional<XWindow> x_window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return std::nullopt;
  return XWindow{info.info.x11.display, info.info.x11.window};
}

// One 32-bit value of a window's property (a window or a cardinal); 0 when
// it has none.
unsigned long property_value(Display* display, Window window, const char* name, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long value = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, type,
                         &actual, &format, &count, &after, &data) == Success &&
      data && count == 1 && format == 32)
    value = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return value;
}

// Matches the UnmapNotify events of the window that window points to.
Bool unmaps(Display*, XEvent* event, XPointer window) {
  return event->type == UnmapNotify &&
         event->xunmap.window == *reinterpret_cast<const Window*>(window);
}

}  // namespace

// Without the position hints the window manager places the window.
void let_window_manager_place(SDL_Window* window) {
  const std::optional<XWindow> x = x_window(window);
  if (!x) return;
  XSizeHints* hints = XAllocSizeHints();
  long supplied = 0;
  if (hints && XGetWMNormalHints(x->display, x->window, hints, &supplied)) {
    hints->flags &= ~(USPosition | PPosition);
    XSetWMNormalHints(x->display, x->window, hints);
  }
  XFree(hints);
}

// The window manager's active window is the program's when it carries the
// program's process id.
bool own_window_active(SDL_Window* window) {
  const std::optional<XWindow> x = x_window(window);
  if (!x) return false;
  const Window active =
      property_value(x->display, DefaultRootWindow(x->display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  if (!active || active == x->window) return false;
  // The active window may be gone by now: its error is no one else's.
  const WindowSystemErrorTrap trap(window);
  return property_value(x->display, active, "_NET_WM_PID", XA_CARDINAL) ==
         static_cast<unsigned long>(getpid());
}

// Xlib's error handler is the process's: the trap syncs first, so that the
// errors of earlier requests reach the handler that was in place, and again
// at its end, so that those of its own requests reach no other.
WindowSystemErrorTrap::WindowSystemErrorTrap(SDL_Window* window) {
  const std::optional<XWindow> x = x_window(window);
  if (!x) return;
  connection_ = x->display;
  XSync(x->display, False);
  previous_handler_ =
      reinterpret_cast<void (*)()>(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; }));
}

WindowSystemErrorTrap::~WindowSystemErrorTrap() {
  if (!connection_) return;
  XSync(static_cast<Display*>(connection_), False);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_handler_));
}

// A window that is gone has no attributes; asking is one round trip.
bool window_gone(SDL_Window* window) {
  const std::optional<XWindow> x = x_window(window);
  if (!x) return false;
  const WindowSystemErrorTrap trap(window);
  XWindowAttributes attributes;
  return !XGetWindowAttributes(x->display, x->window, &attributes);
}

// SDL, hiding a shown window before it destroys it, waits for an
// UnmapNotify about it. When another X client destroyed the X window, that
// event no longer comes (the one the other client's destroy sent, if any,
// went with an earlier pump) and the close would hang for ever. Handing
// SDL's connection that event first lets SDL go on, whatever SDL believes
// of the window; should SDL not wait after all, the event is taken back out
// once the window is destroyed. SDL's requests on a window that is gone
// fail: their errors are expected, and ignored even for a window that goes
// while SDL destroys it.
void destroy_window(SDL_Window* window, const std::function<void()>& destroy) {
  std::optional<XWindow> x = x_window(window);
  if (!x) {
    destroy();
    return;
  }
  const WindowSystemErrorTrap trap(window);
  const bool gone = window_gone(window);
  if (gone) {
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = x->display;
    unmapped.xunmap.event = x->window;
    unmapped.xunmap.window = x->window;
    XPutBackEvent(x->display, &unmapped);
  }
  destroy();
  XEvent left;
  while (gone && XCheckIfEvent(x->display, &left, unmaps, reinterpret_cast<XPointer>(&x->window))) {
  }
}

// Events for SDL come on its X connection.
int event_descriptor(SDL_Window* window) {
  const std::optional<XWindow> x = x_window(window);
  return x ? ConnectionNumber(x->display) : -1;
}

// Xlib's queue holds what its round trips read besides their replies.
bool events_queued(SDL_Window* window) {
  const std::optional<XWindow> x = x_window(window);
  return x && XEventsQueued(x->display, QueuedAlready) > 0;
}

// The X server's focus, one round trip; the window manager gives it to the
// client window SDL made.
bool has_keyboard_focus(SDL_Window* window) {
  const std::optional<XWindow> x = x_window(window);
  if (!x) return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x->display, &focus, &revert);
  return focus == x->window;
}

}  // namespace vtr::display
