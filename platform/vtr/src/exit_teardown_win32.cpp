#include "exit_teardown.h"

#include <cstdlib>

namespace vtr {

// Windows makes no process by forking: the process that exits is the one
// that asked.
void tear_down_at_exit(void (*teardown)()) { std::atexit(teardown); }

}  // namespace vtr
