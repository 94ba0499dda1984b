// Which passes of the message loop are passes for the handlers of
// AfterEachPass, a file per window system. A pass counts when the loop
// handled something for the program in the pass before it: any event on
// X11, where FLTK's loop wakes for nothing else; on Windows any message
// but the system's own timers (WM_SYSTIMER), which wine and Windows run
// for a window while the pointer rests on it (mouse tracking) or its caret
// blinks, so that a handler is not called again and again while the
// program waits for its user.
#pragma once

#include <cstdint>

namespace forms {

// Starts telling passes apart; called for each handler, acts once.
void WatchPasses();

// Whether something was handled for the program since the pass mark
// `seen` was taken, and the mark now (kept in `seen`). A mark of 0 is
// older than every pass.
bool PassSince(std::uint64_t& seen);

}  // namespace forms
