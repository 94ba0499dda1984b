// X11 (Xft): DejaVu, which the program's package depends on. Condensed
// DejaVu Sans comes closest in width to the design's sans font, so the
// laid-out labels, captions and list lines fit their boxes.
#include "fonts.h"

namespace forms {

std::string SansFamily() { return "DejaVu Sans Condensed"; }

std::string MonoFamily() { return "DejaVu Sans Mono"; }

}  // namespace forms
