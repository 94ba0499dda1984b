// What a user sees and does on the X display, for the window tests: find
// this process's windows, read their title, place and pixels back from the
// screen, type keys and ask windows to close as a window manager does.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Polls test every 10 ms until it holds or timeout passes; returns the last
// answer.
bool eventually(const std::function<bool()>& test,
                std::chrono::milliseconds timeout = std::chrono::seconds(5));

class X11Probe {
 public:
  X11Probe();  // connects to $DISPLAY
  ~X11Probe();
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;

  bool connected() const { return display_ != nullptr; }
  ScreenRect screen() const;

  // The viewable windows of process pid (0: this process), bottom of the
  // stack first.
  std::vector<Window> windows(unsigned long pid = 0) const;
  // The one window of process pid (0: this process) once it is up; 0 when
  // none came in time.
  Window wait_for_window(unsigned long pid = 0) const;
  // A viewable window of that title once it is up (message boxes carry no
  // process id); 0 when none came in time.
  Window wait_for_titled(const std::string& title) const;

  std::string title(Window window) const;
  ScreenRect geometry(Window window) const;  // the client area on the screen
  bool fullscreen(Window window) const;      // as the window manager states it
  bool resizable(Window window) const;       // its size hints let the user resize it

  // The screen's pixels in a rectangle, 0xRRGGBB, row after row.
  std::vector<uint32_t> pixels(const ScreenRect& rect) const;
  uint32_t pixel(int x, int y) const { return pixels({x, y, 1, 1}).at(0); }

  // Asks the window to close (WM_DELETE_WINDOW), as its close box does.
  void request_close(Window window) const;
  // Focuses the window and types one key (an xdotool key name) into it.
  bool type_key(Window window, const std::string& key) const;
  // Resizes the window through the window manager.
  void resize(Window window, int width, int height) const;
  void minimise(Window window) const;
  void restore(Window window) const;

 private:
  // Viewable windows under parent that pass test; their children are not searched.
  void collect(Window parent, const std::function<bool(Window)>& test,
               std::vector<Window>& found) const;
  bool has_pid(Window window, unsigned long pid) const;
  Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

  Display* display_ = nullptr;
};
