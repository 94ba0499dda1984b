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

// Sets the font of a widget that draws text of its own (an input, a list).
template <class Widget>
void SetTextFont(Widget& widget, const TFont& font) {
  widget.textfont(Face(font));
  widget.textsize(Size(font));
  widget.textcolor(FlColor(font.Color));
}

}  // namespace forms
