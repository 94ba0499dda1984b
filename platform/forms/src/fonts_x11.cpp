// X11 (Xft): DejaVu, which the program's package depends on. Condensed
// DejaVu Sans comes closest in width to the design's sans font, so the
// laid-out labels, captions and list lines fit their boxes.
#include "fonts.h"

namespace forms {

const TFontFamily& SansFamily() {
  static const TFontFamily family{{" DejaVu Sans Condensed", "BDejaVu Sans Condensed",
                                   "IDejaVu Sans Condensed", "PDejaVu Sans Condensed"}};
  return family;
}

const TFontFamily& MonoFamily() {
  static const TFontFamily family{
      {" DejaVu Sans Mono", "BDejaVu Sans Mono", "IDejaVu Sans Mono", "PDejaVu Sans Mono"}};
  return family;
}

}  // namespace forms
