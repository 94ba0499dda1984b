// The X server's own limit for showing a frame: a window written straight
// on Xlib with MIT-SHM, where a present is one memcpy of the frame into the
// shared image, XShmPutImage and XSync. The benchmarks measure libvtr's
// presents against it, in a window of the same size.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <string>

class XShmReference {
 public:
  // A width x height window at x, y of the screen (the window manager is
  // asked to keep that place); shown at once unless hidden.
  XShmReference(int x, int y, int width, int height, bool hidden = false);
  ~XShmReference();
  XShmReference(const XShmReference&) = delete;
  XShmReference& operator=(const XShmReference&) = delete;

  // Empty when the window and its shared image are ready, else why not.
  const std::string& problem() const { return problem_; }

  // Shows a frame of 0x00RRGGBB pixels, width x height, rows packed.
  void present(const uint32_t* frame);

  void show();
  void hide();
  // Where the window's client area is on the screen now.
  void place(int& x, int& y) const;
  // Empty while the window is wholly visible (see visibility_problem).
  std::string visibility_problem() const;

 private:
  void wait_for(int type);

  Display* display_ = nullptr;
  Window window_ = 0;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool attached_ = false;
  int x_, y_, width_, height_;
  std::string problem_;
};

// Empty while the window is wholly visible: mapped, its client area
// within the screen, and no other window above it covering any of it (the
// X server draws only what shows, so a present to a window partly hidden
// costs less); else what is wrong, with where the window is.
std::string visibility_problem(Display* display, Window window);

// The shown SDL window of that title in this process (libvtr and the
// benchmark share SDL's state, so its windows are found by their ids), or
// nullptr.
struct SDL_Window;
SDL_Window* shown_sdl_window(const char* title);

// This process's resident memory in MB.
double resident_mb();
