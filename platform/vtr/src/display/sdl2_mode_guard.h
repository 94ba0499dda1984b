// The desktop mode's guard, for full screens that change the display's mode.
//
// A full screen that switches the display to another mode must give the
// right mode back when it closes, and also when the program is killed or
// crashes, which it cannot do itself: so while such a full screen is up, a
// small process installed with libvtr (vtr-mode-guard, beside the library)
// holds the desktop configuration and watches the program. The guards of
// all programs agree on one desktop configuration: the one current when
// the first of their full screens opened. When the last of them ends the
// desktop comes back; when one of several ends, the display gets the mode
// of the newest full screen still up.
#pragma once

#include <string>

namespace vtr::display {

// Makes sure a guard holds the display's desktop configuration (one guard
// serves all of the program's full screens): when this returns true the
// guard has joined the desktop's record (made from the configuration as it
// is now, if no other program's guard holds one), and puts the right mode
// back should the program end, by any means, without release_desktop_mode.
// Call it before the mode changes. false, with why, when no guard can be
// started or it cannot read the configuration in a few seconds (no guard
// is left running then).
bool hold_desktop_mode(std::string& why);

// Tells the guard that a full screen has set its mode, once it has: the
// mode to give back should another program's full screen end while this
// one is up.
void desktop_mode_switched();

// Ends one hold; after the last (the program's full screens have closed),
// the guard puts the right mode back (the desktop's, unless another
// program's full screen is up) before this returns, and exits. Whatever
// the window system restored itself is corrected so: it may remember a
// desktop mode that is no longer the user's. A child process of the
// program holds nothing of its parent's guard.
void release_desktop_mode();

// True, once, with why, when the guard ended while it held the desktop
// mode (it was killed): the full screens are unguarded from then on. The
// event source wakes when that happens, so that a pump finds out.
bool mode_guard_lost(std::string& why);

}  // namespace vtr::display
