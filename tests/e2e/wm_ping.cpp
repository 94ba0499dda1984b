// wm_ping WINDOW [PINGS EXPOSES]: pings a window as a window manager does
// (_NET_WM_PING) and exits with 0 once its program has answered, 1 when an
// answer does not come in time: a window whose events nobody handles is
// what a window manager takes for hung.
//
// Alone, one ping gets 5 s. With PINGS and EXPOSES, each of PINGS pings
// comes right behind a burst of EXPOSES Expose events for the window (a
// flood, as windows dragged over it send), and each must be answered
// within 1 s: a program that handles the flood but leaves the ping unread
// in a queue of its own answers only when some later event wakes it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

struct Pinger {
  Display* display;
  Window window;
  Atom protocols, ping;

  void expose() const {
    XEvent event{};
    event.xexpose.type = Expose;
    event.xexpose.window = window;
    event.xexpose.width = 64;
    event.xexpose.height = 64;
    XSendEvent(display, window, False, ExposureMask, &event);
  }

  // The ping's number goes in its time field, to tell the answers apart.
  void send_ping(long number) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = number;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
  }

  bool is_answer(const XEvent& event, long number) const {
    return event.type == ClientMessage && event.xclient.message_type == protocols &&
           static_cast<Atom>(event.xclient.data.l[0]) == ping &&
           event.xclient.data.l[1] == number &&
           static_cast<Window>(event.xclient.data.l[2]) == window;
  }

  // Waits up to limit for the answer to ping number.
  bool answered(long number, Clock::duration limit) const {
    const Clock::time_point end = Clock::now() + limit;
    XEvent event{};
    while (Clock::now() < end) {
      while (XPending(display)) {
        XNextEvent(display, &event);
        if (is_answer(event, number)) return true;
      }
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, 10);
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const Pinger pinger{display, std::strtoul(argv[1], nullptr, 0),
                      XInternAtom(display, "WM_PROTOCOLS", False),
                      XInternAtom(display, "_NET_WM_PING", False)};
  // The answer goes to the root window, to whoever selected this there.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  if (argc == 2) {
    pinger.send_ping(1);
    if (pinger.answered(1, std::chrono::seconds(5))) return 0;
    std::fprintf(stderr, "wm_ping: window 0x%lx did not answer in 5 s\n", pinger.window);
    return 1;
  }
  const long pings = std::strtol(argv[2], nullptr, 10);
  const long exposes = std::strtol(argv[3], nullptr, 10);
  Clock::duration slowest{};
  for (long number = 1; number <= pings; ++number) {
    for (long i = 0; i < exposes; ++i) pinger.expose();
    const Clock::time_point sent = Clock::now();
    pinger.send_ping(number);
    if (!pinger.answered(number, std::chrono::seconds(1))) {
      std::fprintf(stderr, "wm_ping: window 0x%lx left ping %ld of %ld unanswered for 1 s\n",
                   pinger.window, number, pings);
      return 1;
    }
    if (Clock::now() - sent > slowest) slowest = Clock::now() - sent;
  }
  std::printf("wm_ping: %ld pings behind %ld Expose events each, the slowest answered in %.1f ms\n",
              pings, exposes,
              std::chrono::duration<double, std::milli>(slowest).count());
  return 0;
}
