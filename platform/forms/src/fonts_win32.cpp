// Windows: Tahoma, drawn to the metrics of the design's sans font at the
// same pixel height, and Courier New; both come with every Windows.
#include "fonts.h"

namespace forms {

const TFontFamily& SansFamily() {
  static const TFontFamily family{{" Tahoma", "BTahoma", "ITahoma", "PTahoma"}};
  return family;
}

const TFontFamily& MonoFamily() {
  static const TFontFamily family{{" Courier New", "BCourier New", "ICourier New", "PCourier New"}};
  return family;
}

}  // namespace forms
