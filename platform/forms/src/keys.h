// Keys as the controls read them, while FLTK hands one to a handler.
#pragma once

#include <FL/Fl.H>

namespace forms {

// Whether the key going down is one the window system repeats because it is
// held, rather than a press of the user's. The window system tells, so each
// has its own file.
bool KeyRepeats();

// The modifiers held with the key: of Shift, Ctrl, Alt and Meta.
inline int Modifiers() { return Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META); }

inline bool IsEnter(int key) { return key == FL_Enter || key == FL_KP_Enter; }

}  // namespace forms
