/*
 * Inspects and drives windows over a separate Xlib connection that belongs to each probe. Searches
 * walk the window tree from the root, and the waiting methods repeat a search through eventually()
 * until a window turns up. A constructor lists its connection and installs a process-wide error
 * handler, so a window that vanishes mid-query yields an empty or zero answer instead of ending
 * the program. The other methods use the connection unchecked, so connected() must hold before
 * they are called.
 */
#include "x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>

// The test runs before the clock is read, so it gets at least one try even with a zero timeout,
// and an answer that comes late but true still counts.
bool eventually(const std::function<bool()>& test, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!test()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

namespace {

// A probe's connection watches windows that may vanish while it looks
// (a message box dismissed, a console closed): an X error on it means
// "gone" and is ignored. Errors on every other connection (SDL's) go on to
// the handler that was there before. Probes live on more than one thread
// (a test's helper has its own), hence the lock.
std::mutex probes_lock;
// This list and previous_handler are read and written under probes_lock.
std::vector<Display*> probe_displays;
XErrorHandler previous_handler = nullptr;

int ignore_probe_errors(Display* display, XErrorEvent* error) {
  XErrorHandler next = nullptr;
  {
    const std::lock_guard<std::mutex> lock(probes_lock);
    if (std::find(probe_displays.begin(), probe_displays.end(), display) != probe_displays.end())
      return 0;
    next = previous_handler;
  }
  // SDL's handler passes errors on to the one it found, which is this one
  // when a probe came first; a probe made after SDL started then takes
  // SDL's as the one before, and the two would hand an error to each other
  // for ever: a second visit ends the round.
  static thread_local bool passing_on = false;
  // The lock is released by now: next may lead back into this handler, which takes the same
  // non-recursive mutex again. The flag is per thread, so forwarding on one thread does not
  // swallow an error on another.
  if (!next || passing_on) return 0;
  passing_on = true;
  const int result = next(display, error);
  passing_on = false;
  return result;
}

// Up to length items of a window's property of that type (Xlib hands
// 32-bit items over as longs); empty when the window has none.
template <class Item>
std::vector<Item> property(Display* display, Window window, Atom name, Atom type, long length) {
  Atom actual = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Item> values;
  // Xlib counts length in 32-bit units whatever the item type. A property of another type comes
  // back as Success with zero items, hence an empty result.
  if (XGetWindowProperty(display, window, name, 0, length, False, type, &actual, &format, &items,
                         &after, &data) == Success &&
      data) {
    const auto* first = reinterpret_cast<const Item*>(data);
    values.assign(first, first + items);
  }
  // Xlib can hand over a buffer even for zero items, so it is freed whatever was copied.
  if (data) XFree(data);
  return values;
}

}  // namespace

X11Probe::X11Probe() : display_(XOpenDisplay(nullptr)) {
  if (!display_) return;
  {
    const std::lock_guard<std::mutex> lock(probes_lock);
    // Listed before the handler goes in, so this connection's errors are recognised from the
    // handler's first call.
    probe_displays.push_back(display_);
  }
  XErrorHandler previous = XSetErrorHandler(ignore_probe_errors);
  const std::lock_guard<std::mutex> lock(probes_lock);
  // A second probe gets our own handler back here; storing it would lose the real earlier one and
  // make the handler forward to itself.
  if (previous != ignore_probe_errors) previous_handler = previous;
}

X11Probe::~X11Probe() {
  if (!display_) return;
  // Closing still syncs with the server and can deliver late errors, so the display stays listed
  // until afterwards. The handler itself remains installed.
  XCloseDisplay(display_);
  const std::lock_guard<std::mutex> lock(probes_lock);
  probe_displays.erase(std::find(probe_displays.begin(), probe_displays.end(), display_));
}

ScreenRect X11Probe::screen() const {
  const int screen = DefaultScreen(display_);
  return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

bool X11Probe::has_pid(Window window, unsigned long pid) const {
  const std::vector<unsigned long> pids =
      property<unsigned long>(display_, window, atom("_NET_WM_PID"), XA_CARDINAL, 1);
  return pids.size() == 1 && pids[0] == pid;
}

void X11Probe::collect(Window parent, const std::function<bool(Window)>& test,
                       std::vector<Window>& found) const {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // Children come bottom of the stack first, which gives the results their order. A parent that
  // has gone adds nothing.
  if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    // A window is viewable only if its ancestors are mapped too, so skipping an unviewable one
    // loses no viewable descendants.
    if (!XGetWindowAttributes(display_, children[i], &attributes) ||
        attributes.map_state != IsViewable)
      continue;
    if (test(children[i])) found.push_back(children[i]);
    else collect(children[i], test, found);
  }
  if (children) XFree(children);
}

std::vector<Window> X11Probe::windows(unsigned long pid) const {
  std::vector<Window> found;
  if (pid == 0) pid = static_cast<unsigned long>(getpid());
  XSync(display_, False);
  collect(DefaultRootWindow(display_), [&](Window w) { return has_pid(w, pid); }, found);
  return found;
}

Window X11Probe::wait_for_window(unsigned long pid) const {
  Window window = 0;
  eventually([&] {
    const std::vector<Window> found = windows(pid);
    // The last one found is the topmost. Each poll overwrites the result, so it reflects the
    // latest search.
    window = found.empty() ? 0 : found.back();
    return window != 0;
  });
  return window;
}

Window X11Probe::wait_for_titled(const std::string& wanted) const {
  std::vector<Window> found;
  eventually([&] {
    XSync(display_, False);
    collect(DefaultRootWindow(display_), [&](Window w) { return title(w) == wanted; }, found);
    return !found.empty();
  });
  return found.empty() ? 0 : found.front();
}

std::string X11Probe::title(Window window) const {
  // 1024 units of 32 bits allow a title of up to 4096 bytes.
  const std::vector<char> text =
      property<char>(display_, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 1024);
  return {text.begin(), text.end()};
}

ScreenRect X11Probe::geometry(Window window) const {
  XSync(display_, False);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  int x = 0, y = 0;
  Window child = 0;
  // The attributes' x and y are relative to the parent, often a frame, so the origin is translated
  // to the root: a borderless client at 4, 24 in a borderless frame at 100, 100 gives 104, 124.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

bool X11Probe::fullscreen(Window window) const {
  const std::vector<Atom> states =
      property<Atom>(display_, window, atom("_NET_WM_STATE"), XA_ATOM, 64);
  return std::find(states.begin(), states.end(), atom("_NET_WM_STATE_FULLSCREEN")) != states.end();
}

std::vector<uint32_t> X11Probe::pixels(const ScreenRect& rect) const {
  XSync(display_, False);
  // Reading the root window gets what is on the screen, including windows that overlap. A
  // rectangle reaching off the screen makes the request fail and the result empty, on which
  // pixel() throws.
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), rect.x, rect.y, rect.width,
                            rect.height, AllPlanes, ZPixmap);
  std::vector<uint32_t> out;
  if (!image) return out;
  out.reserve(static_cast<size_t>(rect.width) * rect.height);
  for (int y = 0; y < rect.height; ++y)
    for (int x = 0; x < rect.width; ++x)
      out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  return out;
}

bool X11Probe::resizable(Window window) const {
  XSizeHints hints{};
  long supplied = 0;
  // Without hints nothing limits the size. Minimum and maximum both 640 x 480 give false; a
  // minimum alone, or a range in just one direction, gives true.
  if (!XGetWMNormalHints(display_, window, &hints, &supplied)) return true;
  const bool bounded = (hints.flags & PMinSize) && (hints.flags & PMaxSize);
  return !(bounded && hints.min_width == hints.max_width && hints.min_height == hints.max_height);
}

void X11Probe::request_close(Window window) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = atom("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the message to the client that created the
  // window. No reply is awaited, so the flush is what sends it off.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

bool X11Probe::type_key(Window window, const std::string& key) const {
  const std::string command = "xdotool windowactivate --sync " + std::to_string(window) +
                              " key " + key + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

void X11Probe::resize(Window window, int width, int height) const {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // The sync waits for the server, not for a window manager that may carry out the request later,
  // so callers should poll for the new size.
  XSync(display_, False);
}

void X11Probe::minimise(Window window) const {
  XIconifyWindow(display_, window, DefaultScreen(display_));
  XSync(display_, False);
}

void X11Probe::restore(Window window) const {
  // Mapping an iconified window is how a client asks for its normal state again.
  XMapRaised(display_, window);
  XSync(display_, False);
}
