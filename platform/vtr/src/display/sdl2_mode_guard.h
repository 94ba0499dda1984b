// The desktop mode's guard, for full screens that change the display's mode.
//
// A full screen that switches the display to another mode gives the desktop
// mode back when it closes, and at exit. A program that is killed or crashes
// cannot: so while such a full screen is up, a small process installed with
// libvtr (guard/mode_guard.cpp) holds the desktop configuration and a pipe
// from the program, and restores the configuration if the pipe closes
// before the program says it gave the mode back itself.
#pragma once

#include <string>

namespace vtr::display {

// Makes sure a guard holds the display's configuration as it is now (one
// guard serves all of the program's full screens). Call it before the mode
// changes. false, with why, when no guard can be started.
bool hold_desktop_mode(std::string& why);

// Ends one hold; after the last, the program has given the mode back
// itself: the guard is told so and exits, changing nothing.
void release_desktop_mode();

}  // namespace vtr::display
