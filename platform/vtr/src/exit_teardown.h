// Teardown at the end of the process, in the process that asked for it.
#pragma once

namespace vtr {

// Has teardown run when this process exits (exit() or the end of main),
// at the place of this call among the process's exit handlers, and not
// when a child forked from it exits: the child shares the process's
// connections (the display's among them), and tearing down there would
// talk on them and break the parent's. libvtr has one teardown (its
// consoles'): call this once.
void tear_down_at_exit(void (*teardown)());

}  // namespace vtr
