// Keys on X11.
#include <FL/Fl.H>
#include <FL/x.H>

#include "keys.h"

namespace forms {

// X repeats a held key as a release and a press with the same time stamp.
// FLTK hands the pair on as one press while the event it reads from is
// still the release; a press of the user's comes from a press.
bool KeyRepeats() { return Fl::event() == FL_KEYBOARD && fl_xevent && fl_xevent->type == KeyRelease; }

}  // namespace forms
