// Windows: every program has the desktop, and FLTK connects to it itself.
#include <FL/x.H>

#include "display.h"

namespace forms {

void OpenDisplay() { fl_open_display(); }

}  // namespace forms
