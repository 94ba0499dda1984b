// Keys as the controls read them, while FLTK hands one to a handler.
#pragma once

#include <FL/Fl.H>

namespace forms {

// From now on tells the repeats of a held key from the user's presses, once
// the application has connected to the display; a second call does
// nothing. The window systems tell them apart each in its own way, so each
// has its own file.
void WatchKeys();

// Whether the key going down, in the event being handled, is a repeat of a
// key held down (also one that went down while another program had the
// keyboard) rather than a press of the user's.
bool KeyRepeats();

// The modifiers held with the key: of Shift, Ctrl, Alt and Meta.
inline int Modifiers() { return Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META); }

inline bool IsEnter(int key) { return key == FL_Enter || key == FL_KP_Enter; }

}  // namespace forms
