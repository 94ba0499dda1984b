// The event calls: the event source's descriptor, and pumping every console.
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
