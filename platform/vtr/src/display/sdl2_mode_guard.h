// The desktop mode's guard, for full screens that change the display's mode.
//
// A full screen that switches the display to another mode gives the desktop
// mode back when it closes, and at exit. A program that is killed or crashes
// cannot: so while such a full screen is up, a small process installed with
// libvtr (vtr-mode-guard, beside the library) holds the desktop
// configuration and watches the program, and restores the configuration if
// the program ends before it says it gave the mode back itself.
#pragma once

#include <string>

namespace vtr::display {

// Makes sure a guard holds the display's configuration as it is now (one
// guard serves all of the program's full screens): when this returns true
// the guard has recorded it, and restores it should the program end, by any
// means, without release_desktop_mode. Call it before the mode changes.
// false, with why, when no guard can be started or it cannot read the
// configuration in a few seconds (no guard is left running then).
bool hold_desktop_mode(std::string& why);

// Ends one hold; after the last, the program has given the mode back
// itself: the guard is told so and exits, changing nothing. A child process
// of the program holds nothing of its parent's guard.
void release_desktop_mode();

}  // namespace vtr::display
