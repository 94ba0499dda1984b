// Teardown at the end of the process, in the process that asked for it,
// where the end of the process is the time for it.
#pragma once

namespace vtr {

// Has teardown run when this process exits (exit() or the end of main),
// at the place of this call among the process's exit handlers, and not
// when a child forked from it exits: the child shares the process's
// connections (the display's among them), and tearing down there would
// talk on them and break the parent's. libvtr has one teardown (its
// consoles'): call this once.
//
// On Windows teardown never runs. A DLL's exit-time code runs inside its
// DLL_PROCESS_DETACH, after every other thread of the process was ended,
// under the loader's lock: SDL and Direct3D torn down there wait for
// threads that are gone, and the process hung in exit(). There the system
// takes the windows with the process, and the mode guard gives a changed
// mode back (it sees the program end without its word). So that no window
// outlives the code that serves it, the library stays loaded from this
// call on, whatever FreeLibrary calls the program makes.
void tear_down_at_exit(void (*teardown)());

}  // namespace vtr
