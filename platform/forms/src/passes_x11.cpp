// Passes on X11: FLTK's loop wakes only for an event, a descriptor or a
// timeout of the program's, so every pass counts.
#include "passes.h"

namespace forms {

void WatchPasses() {}

bool PassSince(std::uint64_t&) { return true; }

}  // namespace forms
