// The event calls: the event source's descriptor, and pumping every console.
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
  Call call(calls::handle_events);
  int32_t open = 0;
  consoles().visit([&](Console& c) {
    if (c.is_open()) {
      c.pump();
      ++open;
    }
    return true;
  });
  return call.returns(open);
} catch (...) {
  return failed_call(calls::handle_events, int32_t{0});
}

}  // extern "C"
