#include "events.h"

#include <sys/epoll.h>

#include "call.h"
#include "console.h"
#include "errors.h"
#include "vtr.h"

namespace vtr {
namespace {

// An epoll descriptor is readable while any descriptor it watches is: it
// stands for all the consoles' display connections at once, and stays the
// same while backends come and go (a closed descriptor leaves it by itself).
int event_source() {
  static const int source = epoll_create1(EPOLL_CLOEXEC);
  return source;
}

}  // namespace

void watch_events(int descriptor) {
  if (descriptor < 0 || event_source() < 0) return;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = descriptor;
  // Already watched (EEXIST) is fine: consoles share a connection.
  epoll_ctl(event_source(), EPOLL_CTL_ADD, descriptor, &event);
}

}  // namespace vtr

using namespace vtr;

extern "C" {

VTR_API int32_t vtr_event_fd(void) {
  return Call(calls::event_fd).run(-1, [&](const CallInfo& info) {
    if (event_source() < 0) {
      raise(info, "the event source cannot be made: the system gives no epoll descriptor");
      return -1;
    }
    return event_source();
  });
}

VTR_API int32_t vtr_handle_events(void) {
  return Call(calls::handle_events).run(0, [&](const CallInfo&) {
    int32_t open = 0;
    consoles().visit([&](Console& c) {
      if (c.is_open()) {
        c.pump();
        ++open;
      }
      return true;
    });
    return open;
  });
}

}  // extern "C"
