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

VTR_API int32_t vtr_event_fd(void) {
  return Call(calls::event_fd).run(-1, [&](const CallInfo& info) {
    const int source = event_source();
    if (source < 0 && !event_source_failure().empty())
      raise(info, "the event source cannot be made: " + event_source_failure());
    return source;
  });
}

VTR_API int32_t vtr_handle_events(void) {
  return Call(calls::handle_events).run(0, [&](const CallInfo& info) {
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
    return open;
  });
}

}  // extern "C"
