// Windows has no descriptor for a thread's window messages: the consoles'
// windows share the thread's message queue with the program's own, and
// the program pumps libvtr (vtr_handle_events) after each pass of its
// message loop instead. So there is no source, and that is no error.
#include "event_source.h"

namespace vtr {

int event_source() { return -1; }

std::string event_source_failure() { return ""; }

void watch_events(int) {}

void forget_events(int) {}

// Nothing to wake: a console's due step happens at the first pass of the
// program's loop after it is due.
void wake_events_in(int32_t) {}

void take_wake() {}

}  // namespace vtr
