/*
 * Shows 32-bit frames in a plain X window through an image in memory shared with the X server, and
 * finds out whether a window is wholly visible. The constructor makes the connection, window and
 * image in turn and stops at the first failure, leaving the reason in problem_; present() then
 * does nothing, and the destructor releases what was made. A window made hidden needs show()
 * before it can pass the visibility check, which asks the server for the positions and stacking of
 * windows and takes any display and window.
 */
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
  // Equal minimum and maximum sizes ask the window manager to keep the window exactly as large as
  // the image.
  hints.flags = USPosition | PPosition | PMinSize | PMaxSize;
  hints.x = x;
  hints.y = y;
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  XSetWMNormalHints(display_, window_, &hints);
  // Must come before the window is mapped or unmapped: wait_for() relies on these events.
  XSelectInput(display_, window_, StructureNotifyMask);
  gc_ = XCreateGC(display_, window_, 0, nullptr);

  image_ = XShmCreateImage(display_, DefaultVisual(display_, screen),
                           DefaultDepth(display_, screen), ZPixmap, nullptr, &segment_, width,
                           height);
  // present() copies four bytes per pixel, so no other pixel size will do.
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
  // The server must have handled the attach before the segment is marked for removal below.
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

// Copies row by row because the image's rows may be longer than width_ pixels. The XSync returns
// once the server has handled the put, so the next call cannot overwrite pixels still being read.
void XShmReference::present(const uint32_t* frame) {
  if (!problem_.empty()) return;
  const size_t row = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::memcpy(image_->data + static_cast<size_t>(y) * image_->bytes_per_line,
                frame + static_cast<size_t>(y) * width_, row);
  XShmPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, width_, height_, False);
  XSync(display_, False);
}

// Call it only while the window is unmapped: mapping a mapped window sends no MapNotify, and the
// wait would not end.
void XShmReference::show() {
  if (!window_) return;
  XMapRaised(display_, window_);
  wait_for(MapNotify);
  // A window manager may put the window off by its frame at first.
  int x = 0, y = 0;
  place(x, y);
  // Asks again, off by the same error the other way: wanted at 344 but found at 348, it requests
  // 340.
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

std::string XShmReference::visibility_problem() const {
  if (!window_) return "no window";
  // The :: is needed, as the member of the same name hides the free function.
  return ::visibility_problem(display_, window_);
}

// Blocks until the event comes, and drops other structure events, such as moves, on the way.
void XShmReference::wait_for(int type) {
  XEvent event;
  do XWindowEvent(display_, window_, StructureNotifyMask, &event);
  while (event.type != type);
}

namespace {

struct Area {
  int x, y, width, height;
  bool overlaps(const Area& o) const {
    // Strict comparisons, so areas that only touch do not overlap: one from 0 to 100 and one
    // starting at 100 are apart.
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  std::string text() const {
    return std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) +
           "," + std::to_string(y);
  }
};

// The child of the root that holds window (its window manager's frame).
Window top_level(Display* display, Window window) {
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return window;
    if (children) XFree(children);
    // A parent of 0 means window is the root itself.
    if (parent == root || parent == 0) return window;
    window = parent;
  }
}

}  // namespace

std::string visibility_problem(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return "the window is gone";
  if (attributes.map_state != IsViewable) return "the window is not shown";
  Window child = 0;
  Area area{0, 0, attributes.width, attributes.height};
  // The attributes give a position relative to the parent, which may be a frame, so the server
  // translates it to the root's coordinates.
  XTranslateCoordinates(display, window, attributes.root, 0, 0, &area.x, &area.y, &child);
  XWindowAttributes screen{};
  XGetWindowAttributes(display, attributes.root, &screen);
  if (area.x < 0 || area.y < 0 || area.x + area.width > screen.width ||
      area.y + area.height > screen.height)
    return "the window, " + area.text() + ", is not wholly on the " +
           std::to_string(screen.width) + "x" + std::to_string(screen.height) + " screen";
  // The root's children come bottom first: those after the window's own
  // frame lie above it.
  const Window own = top_level(display, window);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, attributes.root, &root, &parent, &children, &count))
    return "the windows above cannot be listed";
  std::string problem;
  bool above = false;
  for (unsigned i = 0; i < count && problem.empty(); ++i) {
    if (children[i] == own) above = true;
    XWindowAttributes other{};
    // InputOnly windows draw nothing, so they cannot cover any pixels.
    if (!above || children[i] == own || !XGetWindowAttributes(display, children[i], &other) ||
        other.map_state != IsViewable || other.c_class == InputOnly)
      continue;
    // Width and height leave out the border: 100 wide with a border of 2 covers 104.
    const Area covering{other.x, other.y, other.width + 2 * other.border_width,
                        other.height + 2 * other.border_width};
    if (covering.overlaps(area))
      problem = "the window, " + area.text() + ", is partly covered by another, " + covering.text();
  }
  if (children) XFree(children);
  return problem;
}

SDL_Window* shown_sdl_window(const char* title) {
  // SDL numbers its windows from 1; ids not in use give null and are passed over.
  for (Uint32 id = 1; id < 4096; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (window && std::strcmp(SDL_GetWindowTitle(window), title) == 0 &&
        (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN))
      return window;
  }
  return nullptr;
}

// The second field of statm counts resident pages: 5120 pages of 4096 bytes give 20. Gives 0 if
// the file cannot be read.
double resident_mb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}
