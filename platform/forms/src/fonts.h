// The installed font families that show the design's fonts on this
// platform: one file per platform, chosen by the build.
#pragma once

namespace forms {

// One family as FLTK names its four styles, in the order FLTK adds
// FL_BOLD and FL_ITALIC to a face's number: plain, bold, italic, bold
// italic (the first letter is the style, the rest the family's name).
struct TFontFamily {
  const char* styles[4];
};

// The family that stands in for the design's sans-serif font ("MS Sans
// Serif", the controls and the dialogs), and the one for its fixed-pitch
// fonts ("Courier", "Courier New": the mode list).
const TFontFamily& SansFamily();
const TFontFamily& MonoFamily();

}  // namespace forms
