#include "xshm_reference.h"

#include <SDL.h>
#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

XShmReference::XShmReference(int x, int y, int width, int height, bool hidden)
    : x_(x), y_(y), width_(width), height_(height) {
  display_ = XOpenDisplay(nullptr);
  if (!display_) {
    problem_ = "no X display";
    return;
  }
  if (!XShmQueryExtension(display_)) {
    problem_ = "the X server has no MIT-SHM";
    return;
  }
  const int screen = DefaultScreen(display_);
  window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), x, y, width, height, 0,
                                0, 0);
  XStoreName(display_, window_, "xshm reference");
  XSizeHints hints{};
  hints.flags = USPosition | PPosition | PMinSize | PMaxSize;
  hints.x = x;
  hints.y = y;
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  XSetWMNormalHints(display_, window_, &hints);
  XSelectInput(display_, window_, StructureNotifyMask);
  gc_ = XCreateGC(display_, window_, 0, nullptr);

  image_ = XShmCreateImage(display_, DefaultVisual(display_, screen),
                           DefaultDepth(display_, screen), ZPixmap, nullptr, &segment_, width,
                           height);
  if (!image_ || image_->bits_per_pixel != 32) {
    problem_ = "no 32-bit shared image";
    return;
  }
  segment_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height,
                          IPC_CREAT | 0600);
  if (segment_.shmid < 0) {
    problem_ = "no shared memory";
    return;
  }
  segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
  segment_.readOnly = False;
  attached_ = XShmAttach(display_, &segment_);
  XSync(display_, False);
  // Gone once both sides detach.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attached_) {
    problem_ = "the X server cannot attach the shared image";
    return;
  }
  if (!hidden) show();
}

XShmReference::~XShmReference() {
  if (!display_) return;
  if (attached_) XShmDetach(display_, &segment_);
  if (image_) {
    if (segment_.shmaddr) shmdt(segment_.shmaddr);
    image_->data = nullptr;
    XDestroyImage(image_);
  }
  if (gc_) XFreeGC(display_, gc_);
  if (window_) XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

void XShmReference::present(const uint32_t* frame) {
  if (!problem_.empty()) return;
  const size_t row = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::memcpy(image_->data + static_cast<size_t>(y) * image_->bytes_per_line,
                frame + static_cast<size_t>(y) * width_, row);
  XShmPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, width_, height_, False);
  XSync(display_, False);
}

void XShmReference::show() {
  if (!window_) return;
  XMapRaised(display_, window_);
  wait_for(MapNotify);
  // A window manager may put the window off by its frame at first.
  int x = 0, y = 0;
  place(x, y);
  if (x != x_ || y != y_) XMoveWindow(display_, window_, 2 * x_ - x, 2 * y_ - y);
  XSync(display_, False);
}

void XShmReference::hide() {
  if (!window_) return;
  XUnmapWindow(display_, window_);
  wait_for(UnmapNotify);
}

void XShmReference::place(int& x, int& y) const {
  Window child = 0;
  XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
}

void XShmReference::wait_for(int type) {
  XEvent event;
  do XWindowEvent(display_, window_, StructureNotifyMask, &event);
  while (event.type != type);
}

SDL_Window* shown_sdl_window(const char* title) {
  for (Uint32 id = 1; id < 4096; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (window && std::strcmp(SDL_GetWindowTitle(window), title) == 0 &&
        (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN))
      return window;
  }
  return nullptr;
}

double resident_mb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}
