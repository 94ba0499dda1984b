// How the layer's fonts and colours map onto FLTK's.
#pragma once

#include <FL/Enumerations.H>

#include "forms/base.h"

namespace forms {

// Registers the faces that Face returns and sets FLTK's default label size
// and colours to the layer's; before the first window is drawn.
void SetUpLook();

Fl_Font Face(const TFont& font);
Fl_Fontsize Size(const TFont& font);
Fl_Color FlColor(TColor color);

}  // namespace forms
