// The event calls: the event source's descriptor, and pumping every console.
#include <string>
#include <utility>
#include <vector>

#include "call.h"
#include "console.h"
#include "errors.h"
#include "event_source.h"
#include "vtr.h"

using namespace vtr;

extern "C" {

VTR_API int32_t vtr_event_fd(void) try {
  const CallInfo& info = calls::event_fd;
  Call call(info);
  const int source = event_source();
  if (source < 0 && !event_source_failure().empty())
    raise(info, "the event source cannot be made: " + event_source_failure());
  return call.returns(source);
} catch (...) {
  return failed_call(calls::event_fd, int32_t{-1});
}

VTR_API int32_t vtr_handle_events(void) try {
  const CallInfo& info = calls::handle_events;
  Call call(info);
  take_wake();
  // The closed consoles first: what they drop, they drop before an open
  // console on the same connection looks.
  consoles().visit([](Console& c, uint32_t) {
    if (!c.is_open()) c.drain();
    return true;
  });
  int32_t open = 0;
  std::vector<std::pair<uint32_t, std::string>> losses;
  consoles().visit([&](Console& c, uint32_t handle) {
    if (!c.is_open()) return true;
    c.serve();
    open += c.is_open() ? 1 : 0;
    if (std::string loss = c.take_loss(); !loss.empty()) losses.emplace_back(handle, loss);
    return true;
  });
  // A console's pump may have taken events for one served before it.
  wake_for_events_left();
  // Raised last: the handler runs inside, and may call libvtr.
  for (const auto& [handle, loss] : losses) raise(info, "console " + hex(handle) + ": " + loss);
  return call.returns(open);
} catch (...) {
  return failed_call(calls::handle_events, int32_t{0});
}

}  // extern "C"
