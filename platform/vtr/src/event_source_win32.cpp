// Windows has no descriptor for a thread's window messages: the consoles'
// windows share the thread's message queue with the program's own, and
// the program pumps libvtr (vtr_handle_events) after each pass of its
// message loop instead. So there is no source, and that is no error.
//
// A wake (a step due for a console its program has left alone) is a timer
// of the thread, SetTimer's WM_TIMER on the thread's queue: it ends the
// loop's wait like any message, and the loop pumps libvtr after that pass.
// It comes again each period until taken, as a readable source stays so.
#include <windows.h>

#include <algorithm>
#include <chrono>

#include "event_source.h"

namespace vtr {
namespace {

using Clock = std::chrono::steady_clock;

// The thread's timer for the earliest wake asked for, 0 for none. libvtr's
// calls come from the one thread that owns its consoles, the timer's too.
UINT_PTR wake_timer = 0;
Clock::time_point wake_due;

}  // namespace

int event_source() { return -1; }

std::string event_source_failure() { return ""; }

void watch_events(int) {}

void forget_events(int) {}

void wake_events_in(int32_t ms) {
  ms = std::max<int32_t>(ms, 0);
  const Clock::time_point due = Clock::now() + std::chrono::milliseconds(ms);
  if (wake_timer != 0 && wake_due <= due) return;
  if (wake_timer != 0) KillTimer(nullptr, wake_timer);
  // The system makes a shorter period USER_TIMER_MINIMUM (10 ms).
  wake_timer = SetTimer(nullptr, 0, static_cast<UINT>(ms), nullptr);
  wake_due = due;
}

void take_wake() {
  if (wake_timer == 0) return;
  KillTimer(nullptr, wake_timer);
  wake_timer = 0;
}

}  // namespace vtr
