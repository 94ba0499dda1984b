#include "event_source.h"

#include <sys/epoll.h>

namespace vtr {

// An epoll descriptor is readable while any descriptor it watches is: it
// stands for all the consoles' display connections at once.
int event_source() {
  static const int source = epoll_create1(EPOLL_CLOEXEC);
  return source;
}

std::string event_source_failure() {
  return event_source() < 0 ? "the system gives no epoll descriptor" : "";
}

void watch_events(int descriptor) {
  if (descriptor < 0 || event_source() < 0) return;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = descriptor;
  // Already watched (EEXIST) is fine.
  epoll_ctl(event_source(), EPOLL_CTL_ADD, descriptor, &event);
}

}  // namespace vtr
