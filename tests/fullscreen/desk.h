// The window manager's view of the screen for the full-screen tests, and
// a window of the program's own that they show (as the program shows its
// animation window just after the console, or its setup window again).
#pragma once

#include <X11/Xlib.h>
#include <unistd.h>

#include <vector>
// After Xlib: the atoms.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

// Its own connection; the other window goes with it.
class Desk {
 public:
  Desk() : display_(XOpenDisplay(nullptr)) {}
  ~Desk() {
    if (other_) XDestroyWindow(display_, other_);
    XCloseDisplay(display_);
  }

  void show_other_window(int x = 100, int y = 100) {
    other_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, 300, 240, 0, 0,
                                 0xC0C0C0);
    // At the place asked, like the program's forms.
    XSizeHints hints{};
    hints.flags = USPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(display_, other_, &hints);
    // One of the program's windows, as its forms say.
    const unsigned long pid = getpid();
    XChangeProperty(display_, other_, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XStoreName(display_, other_, "other window");
    XMapRaised(display_, other_);
    XFlush(display_);
  }

  bool shown(Window window) const {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
  }
  // The window with the keyboard focus.
  Window focus() const {
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(display_, &focused, &revert);
    return focused;
  }
  // The top of the window manager's stacking order.
  Window top() const {
    const std::vector<Window> stack = root_list("_NET_CLIENT_LIST_STACKING");
    return stack.empty() ? 0 : stack.back();
  }
  // The topmost window of the stacking order that is shown (a minimised
  // window stays in the order).
  Window top_shown() const {
    const std::vector<Window> stack = root_list("_NET_CLIENT_LIST_STACKING");
    for (auto w = stack.rbegin(); w != stack.rend(); ++w)
      if (shown(*w)) return *w;
    return 0;
  }
  Window other() const { return other_; }
  bool other_shown() const { return shown(other_); }

 private:
  std::vector<Window> root_list(const char* name) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Window> list;
    if (XGetWindowProperty(display_, DefaultRootWindow(display_),
                           XInternAtom(display_, name, False), 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) != Success || !data)
      return list;
    const auto* windows = reinterpret_cast<unsigned long*>(data);
    list.assign(windows, windows + count);
    XFree(data);
    return list;
  }

  Display* display_;
  Window other_ = 0;
};
