// What libvtr does when the process ends with consoles still open (the
// program calls exit(), or returns from main).
//
// On Linux the consoles are closed at exit, like any other resource: a
// full screen gives the display its mode back, and the windows go before
// the display connection does.
//
// On Windows a DLL's exit-time code (its atexit functions and the
// destructors of its statics) runs inside its DLL_PROCESS_DETACH, after
// every other thread of the process was ended, under the loader's lock:
// SDL and Direct3D, torn down there, wait for threads that are gone, and
// the process hung. So there nothing of SDL is touched once the process
// ends: the system takes the windows with the process, and the mode guard
// gives a changed mode back (it sees the program end without its word).
#pragma once

namespace vtr {

// Called when the first window-system console starts, with what closes
// every open console. Where the process's end is the time to close them,
// close_all runs at exit. Where it is not, the library is kept loaded for
// the process's life instead (a program that unloads it must not leave
// windows whose code is gone), so that its exit-time code runs only when
// the process ends.
void at_process_end(void (*close_all)());

// True once the process is ending where nothing of SDL may be touched any
// more: a console then leaves its window, renderer and SDL's video as
// they are. Always false where the end is the time to close them.
bool process_ending();

}  // namespace vtr
