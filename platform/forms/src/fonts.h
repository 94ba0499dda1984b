// The installed font families that show the design's fonts on this
// platform: one file per platform, chosen by the build.
#pragma once

#include <string>

namespace forms {

// The family that stands in for the design's sans-serif font ("MS Sans
// Serif": the controls and the dialogs), and the one for its fixed-pitch
// fonts ("Courier", "Courier New": the mode list), by their names.
std::string SansFamily();
std::string MonoFamily();

}  // namespace forms
