// Windows: every program has the desktop, and FLTK sets up what it needs of
// it with its first window; there is nothing to connect to first.
#include "display.h"

namespace forms {

void OpenDisplay() {}

}  // namespace forms
