// Passes on Windows: every message the loop takes off the thread's queue
// passes FLTK's system handlers first; those but WM_SYSTIMER (the system's
// mouse tracking and caret timers) move the mark on.
#include <FL/Fl.H>
#include <FL/x.H>

#include "passes.h"

namespace forms {
namespace {

// WinUser.h does not name it: the system's own timer message.
constexpr UINT kSystemTimer = 0x0118;

// Counts from 1, so that the first pass counts for every handler.
std::uint64_t mark = 1;

int Note(void* event, void*) {
  if (static_cast<const MSG*>(event)->message != kSystemTimer) ++mark;
  return 0;  // FLTK handles the message as before
}

}  // namespace

void WatchPasses() {
  static bool watching = false;
  if (watching) return;
  Fl::add_system_handler(Note, nullptr);
  watching = true;
}

bool PassSince(std::uint64_t& seen) {
  if (seen == mark) return false;
  seen = mark;
  return true;
}

}  // namespace forms
