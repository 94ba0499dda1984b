// vtr-mode-guard: gives the X display its desktop mode back when a
// program's full screen that changed the mode ends, however it ends.
//
// libvtr starts it (posix_spawn, its own process group, so that a Ctrl+C or
// a hang-up meant for the program does not reach it) just before a full
// screen changes the display's mode. Its standard input is one end of a
// socket pair (a two-way pipe) whose other end only the program holds.
//
// Several programs may have full screens up at once, each with its guard.
// The guards agree on the desktop through a record on the root window: the
// desktop configuration (the screen's size and every CRTC), written by the
// first guard, and the guards that hold it, oldest first, each named by a
// window of its own (which the X server destroys when the guard's
// connection ends, so a guard that was killed is seen to be gone). A guard
// also keeps, on its window, the configuration its program's full screen
// set. Every change to the record is made with the server grabbed.
//
// On its pipe the guard answers each word with one byte:
//   'r' (ready) first, once it has joined the record;
//   's' (switched: the program's full screen has set its mode) -> 'k', once
//       it has kept the configuration now current as its program's;
//   'd' (done: the program closed its full screens) -> 'k', once it has
//       left the record and put the right configuration back, then exits.
// The pipe's end without 'd' (the program exited, was killed or crashed)
// does the same, without the answer. The right configuration is the
// desktop's when no other guard holds the record (the last one out
// restores the desktop), else the one the newest other holder's full screen
// set. When the X server goes away there is nothing left to restore: the
// guard exits without a word (the program says what happened).
//
// It reads the server's current configuration without probing the outputs
// again (which can take a second on real hardware, and the program waits
// for the guard before its full screen opens).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Crtc {
  RRCrtc id = 0;
  RRMode mode = 0;
  int x = 0, y = 0;
  Rotation rotation = RR_Rotate_0;
  std::vector<RROutput> outputs;

  bool operator==(const Crtc&) const = default;
};

struct Layout {  // the screen's size and its CRTCs
  int width = 0, height = 0, mm_width = 0, mm_height = 0;
  std::vector<Crtc> crtcs;
};

// ---------------------------------------------------------------------------
// The server's configuration

// The size comes from the root window itself: Xlib's copy of it is the one
// the connection started with.
Layout read_layout(Display* display, XRRScreenResources* resources) {
  const int number = DefaultScreen(display);
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(display, RootWindow(display, number), &root, &x, &y, &width, &height, &border,
               &depth);
  Layout screen{static_cast<int>(width), static_cast<int>(height), DisplayWidthMM(display, number),
                DisplayHeightMM(display, number), {}};
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
    if (!info) continue;
    screen.crtcs.push_back({resources->crtcs[i], info->mode, info->x, info->y, info->rotation,
                            std::vector<RROutput>(info->outputs, info->outputs + info->noutput)});
    XRRFreeCrtcInfo(info);
  }
  return screen;
}

std::optional<Layout> current_layout(Display* display) {
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (!resources) return std::nullopt;
  Layout layout = read_layout(display, resources);
  XRRFreeScreenResources(resources);
  return layout;
}

// Puts back each CRTC that differs from what was saved, and the screen size.
// The size goes first when it grows (the CRTCs must fit in it) and last when
// it shrinks (they must first leave the area that goes).
void restore(Display* display, const Layout& saved) {
  const Window root = DefaultRootWindow(display);
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  if (!resources) return;
  const Layout now = read_layout(display, resources);
  const bool resize = now.width != saved.width || now.height != saved.height;
  const bool grows = saved.width >= now.width && saved.height >= now.height;
  if (resize && grows)
    XRRSetScreenSize(display, root, saved.width, saved.height, saved.mm_width, saved.mm_height);
  for (const Crtc& crtc : saved.crtcs) {
    if (std::find(now.crtcs.begin(), now.crtcs.end(), crtc) != now.crtcs.end()) continue;
    XRRSetCrtcConfig(display, resources, crtc.id, CurrentTime, crtc.x, crtc.y, crtc.mode,
                     crtc.rotation, const_cast<RROutput*>(crtc.outputs.data()),
                     static_cast<int>(crtc.outputs.size()));
  }
  if (resize && !grows)
    XRRSetScreenSize(display, root, saved.width, saved.height, saved.mm_width, saved.mm_height);
  XRRFreeScreenResources(resources);
  XSync(display, False);
}

// ---------------------------------------------------------------------------
// Layouts as 32-bit property values: width, height, mm_width, mm_height,
// the number of CRTCs, then per CRTC its id, mode, x, y, rotation, the
// number of its outputs and the outputs.

std::vector<long> encode(const Layout& layout) {
  std::vector<long> values{layout.width, layout.height, layout.mm_width, layout.mm_height,
                           static_cast<long>(layout.crtcs.size())};
  for (const Crtc& crtc : layout.crtcs) {
    values.insert(values.end(), {static_cast<long>(crtc.id), static_cast<long>(crtc.mode), crtc.x,
                                 crtc.y, crtc.rotation, static_cast<long>(crtc.outputs.size())});
    for (const RROutput output : crtc.outputs) values.push_back(static_cast<long>(output));
  }
  return values;
}

std::optional<Layout> decode(const std::vector<long>& values) {
  size_t at = 0;
  const auto next = [&](long& value) {
    if (at >= values.size()) return false;
    value = values[at++];
    return true;
  };
  long width, height, mm_width, mm_height, count;
  if (!next(width) || !next(height) || !next(mm_width) || !next(mm_height) || !next(count))
    return std::nullopt;
  Layout layout{static_cast<int>(width), static_cast<int>(height), static_cast<int>(mm_width),
                static_cast<int>(mm_height), {}};
  for (long c = 0; c < count; ++c) {
    long id, mode, x, y, rotation, outputs;
    if (!next(id) || !next(mode) || !next(x) || !next(y) || !next(rotation) || !next(outputs) ||
        outputs < 0 || outputs > static_cast<long>(values.size() - at))
      return std::nullopt;
    Crtc crtc{static_cast<RRCrtc>(id), static_cast<RRMode>(mode), static_cast<int>(x),
              static_cast<int>(y), static_cast<Rotation>(rotation), {}};
    for (long o = 0; o < outputs; ++o) crtc.outputs.push_back(static_cast<RROutput>(values[at++]));
    layout.crtcs.push_back(crtc);
  }
  return layout;
}

// ---------------------------------------------------------------------------
// Properties, read while errors are trapped: a window named in the record
// may be gone.

int trapped_errors = 0;
int count_error(Display*, XErrorEvent*) {
  ++trapped_errors;
  return 0;
}

// A step of the restore that the server refuses must not stop the others.
int report_error(Display* display, XErrorEvent* error) {
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "vtr-mode-guard: the X server refused a step of the restore: %s\n", text);
  return 0;
}

// The values of a 32-bit property of that type; nullopt when the window or
// the property is missing.
std::optional<std::vector<long>> read_property(Display* display, Window window, Atom name,
                                               Atom type) {
  trapped_errors = 0;
  XSetErrorHandler(count_error);
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, name, 0, 1 << 16, False, type, &actual,
                                        &format, &count, &after, &data);
  XSync(display, False);
  XSetErrorHandler(report_error);
  std::optional<std::vector<long>> values;
  if (status == Success && trapped_errors == 0 && actual == type && format == 32) {
    const long* longs = reinterpret_cast<const long*>(data);
    values.emplace(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

void write_property(Display* display, Window window, Atom name, Atom type,
                    const std::vector<long>& values) {
  XChangeProperty(display, window, name, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
}

// ---------------------------------------------------------------------------
// The record on the root window

class Record {
 public:
  explicit Record(Display* display)
      : display_(display),
        root_(DefaultRootWindow(display)),
        desktop_(atom("_VTR_DESKTOP_MODE")),
        holders_(atom("_VTR_DESKTOP_MODE_HOLDERS")),
        holder_(atom("_VTR_DESKTOP_MODE_HOLDER")),
        switched_(atom("_VTR_FULL_SCREEN_MODE")) {
    // The guard's name in the record: a window that lives as long as its
    // connection, marked as a guard's (a dead guard's id may come back as
    // another client's window).
    self_ = XCreateWindow(display, root_, -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                          CopyFromParent, 0, nullptr);
    write_property(display, self_, holder_, XA_CARDINAL, {static_cast<long>(getpid())});
  }

  // Joins the record, writing it first with the configuration now current
  // when no live guard holds one (a record that only dead guards held is
  // stale: the user may have set another mode since); false when the
  // configuration cannot be read.
  bool join() {
    Grab grab(display_);
    std::vector<Window> holders = live_holders();
    if (holders.empty() || !recorded(root_, desktop_)) {
      const std::optional<Layout> now = current_layout(display_);
      if (!now) return false;
      write_property(display_, root_, desktop_, XA_INTEGER, encode(*now));
      holders.clear();
    }
    holders.push_back(self_);
    write_holders(holders);
    return true;
  }

  // Keeps the configuration now current as the one this guard's program set.
  void keep_switched() {
    if (const std::optional<Layout> now = current_layout(display_))
      write_property(display_, self_, switched_, XA_INTEGER, encode(*now));
    XSync(display_, False);
  }

  // Leaves the record and puts back the desktop when no other guard holds
  // it (removing the record), else the configuration of the newest other
  // holder's full screen.
  void leave_and_restore() {
    Grab grab(display_);
    std::vector<Window> holders = live_holders();
    std::erase(holders, self_);
    const std::optional<Layout> desktop = recorded(root_, desktop_);
    if (holders.empty()) {
      XDeleteProperty(display_, root_, holders_);
      XDeleteProperty(display_, root_, desktop_);
      if (desktop) restore(display_, *desktop);
      return;
    }
    write_holders(holders);
    for (auto holder = holders.rbegin(); holder != holders.rend(); ++holder) {
      if (const std::optional<Layout> switched = recorded(*holder, switched_)) {
        restore(display_, *switched);
        return;
      }
    }
  }

 private:
  // The server grabbed: no other client's request runs between ours.
  struct Grab {
    explicit Grab(Display* display) : display(display) { XGrabServer(display); }
    ~Grab() {
      XUngrabServer(display);
      XSync(display, False);
    }
    Display* display;
  };

  Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

  std::optional<Layout> recorded(Window window, Atom name) const {
    const std::optional<std::vector<long>> values = read_property(display_, window, name, XA_INTEGER);
    return values ? decode(*values) : std::nullopt;
  }

  // The guards in the record whose windows are still a guard's.
  std::vector<Window> live_holders() const {
    std::vector<Window> live;
    if (const auto holders = read_property(display_, root_, holders_, XA_WINDOW))
      for (const long holder : *holders)
        if (read_property(display_, static_cast<Window>(holder), holder_, XA_CARDINAL))
          live.push_back(static_cast<Window>(holder));
    return live;
  }

  void write_holders(const std::vector<Window>& holders) {
    write_property(display_, root_, holders_, XA_WINDOW,
                   std::vector<long>(holders.begin(), holders.end()));
  }

  Display* display_;
  Window root_;
  Atom desktop_, holders_, holder_, switched_;
  Window self_ = 0;
};

// ---------------------------------------------------------------------------
// The program's words

bool answer(char word) { return write(STDIN_FILENO, &word, 1) == 1; }

// Serves the program's words until it is done or its pipe ends.
void serve(Display* display, Record& record) {
  pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
  for (;;) {
    if (poll(watched, 2, -1) < 0) continue;  // EINTR
    if (watched[1].revents) {
      // An event or an error; a closed connection ends the guard in the
      // I/O error handler.
      while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
      }
    }
    if (!watched[0].revents) continue;
    char word = 0;
    const ssize_t got = read(STDIN_FILENO, &word, 1);
    if (got < 0) continue;
    if (got == 1 && word == 's') {
      record.keep_switched();
      answer('k');
      continue;
    }
    record.leave_and_restore();
    if (got == 1 && word == 'd') answer('k');
    return;
  }
}

// The X server is gone, and with it every mode to restore: the program
// tells the user; a second message would only confuse.
int leave_quietly(Display*) { _exit(0); }

}  // namespace

int main() {
  // The program's terminal is not the guard's affair; a write to a closed
  // pipe is not a reason to die before restoring.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGHUP, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "vtr-mode-guard: cannot open the X display\n");
    return 1;
  }
  XSetIOErrorHandler(leave_quietly);
  XSetErrorHandler(report_error);
  int event_base = 0, error_base = 0;
  if (!XRRQueryExtension(display, &event_base, &error_base)) {
    std::fprintf(stderr, "vtr-mode-guard: the X display has no XRandR\n");
    return 1;
  }
  Record record(display);
  if (!record.join()) {
    std::fprintf(stderr, "vtr-mode-guard: the display's configuration cannot be read\n");
    return 1;
  }
  if (!answer('r')) return 1;
  serve(display, record);
  XCloseDisplay(display);
  return 0;
}
