// vtr-mode-guard: gives the X display its desktop mode back when a program
// whose full screen changed the mode ends without doing it itself.
//
// libvtr starts it (posix_spawn, its own process group, so that a Ctrl+C or
// a hang-up meant for the program does not reach it) just before a full
// screen changes the display's mode. Its standard input is one end of a
// socket pair (a two-way pipe) whose other end only the program holds; it
// answers 'r' (ready) on it once it has read the display's configuration.
//
//   - the program writes 'd' (done): it gave the mode back itself; the guard
//     exits and changes nothing;
//   - the pipe closes without 'd' (the program exited, was killed or
//     crashed): the guard puts every CRTC and the screen size back as they
//     were when it started, then exits;
//   - the X server goes away: there is nothing left to restore; it exits.
//
// It reads the server's current configuration without probing the outputs
// again (which can take a second on real hardware, and the program waits
// for the guard before its full screen opens).
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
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

// Puts back each CRTC that differs from what was saved, and the screen size.
// The size goes first when it grows (the CRTCs must fit in it) and last when
// it shrinks (they must first leave the area that goes).
void restore(Display* display, Window root, const Layout& saved) {
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  if (!resources) return;
  const Layout now = read_layout(display, resources);
  const bool resize = now.width != saved.width || now.height != saved.height;
  const bool grows = saved.width >= now.width && saved.height >= now.height;
  if (resize && grows)
    XRRSetScreenSize(display, root, saved.width, saved.height, saved.mm_width, saved.mm_height);
  for (const Crtc& crtc : saved.crtcs) {
    bool same = false;
    for (const Crtc& current : now.crtcs) same = same || current == crtc;
    if (same) continue;
    XRRSetCrtcConfig(display, resources, crtc.id, CurrentTime, crtc.x, crtc.y, crtc.mode,
                     crtc.rotation, const_cast<RROutput*>(crtc.outputs.data()),
                     static_cast<int>(crtc.outputs.size()));
  }
  if (resize && !grows)
    XRRSetScreenSize(display, root, saved.width, saved.height, saved.mm_width, saved.mm_height);
  XRRFreeScreenResources(resources);
  XSync(display, False);
}

// Waits for the program's word or the end of its pipe; true when the
// program died without giving the mode back.
bool program_died(Display* display) {
  pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
  for (;;) {
    if (poll(watched, 2, -1) < 0) continue;  // EINTR
    if (watched[1].revents) {
      // Reading an event or an error; a closed connection ends the guard
      // in Xlib's I/O error handler, which exits.
      while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
      }
    }
    if (watched[0].revents) {
      char word = 0;
      const ssize_t got = read(STDIN_FILENO, &word, 1);
      if (got < 0) continue;
      return !(got == 1 && word == 'd');
    }
  }
}

}  // namespace

// A step of the restore that the server refuses must not stop the others.
int report_error(Display* display, XErrorEvent* error) {
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "vtr-mode-guard: the X server refused a step of the restore: %s\n", text);
  return 0;
}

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
  int event_base = 0, error_base = 0;
  const Window root = DefaultRootWindow(display);
  XRRScreenResources* resources = XRRQueryExtension(display, &event_base, &error_base)
                                      ? XRRGetScreenResourcesCurrent(display, root)
                                      : nullptr;
  if (!resources) {
    std::fprintf(stderr, "vtr-mode-guard: the X display has no XRandR\n");
    return 1;
  }
  const Layout desktop = read_layout(display, resources);
  XSetErrorHandler(report_error);
  XRRFreeScreenResources(resources);
  if (write(STDIN_FILENO, "r", 1) != 1) return 1;
  if (program_died(display)) restore(display, root, desktop);
  XCloseDisplay(display);
  return 0;
}
