/*
 * Registers the close-all callback with atexit, so consoles close during normal exit.
 */
#include "process_end.h"

#include <cstdlib>

namespace vtr {

void at_process_end(void (*close_all)()) { std::atexit(close_all); }

bool process_ending() { return false; }

}  // namespace vtr
