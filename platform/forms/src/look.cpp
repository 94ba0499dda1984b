#include "look.h"

#include <FL/Fl.H>

#include <array>
#include <cstdlib>
#include <string_view>

namespace forms {
namespace {

// FLTK picks a face's bold and italic forms by adding FL_BOLD and FL_ITALIC
// to its number, so each family takes four numbers in that order; the
// prefix letter is how FLTK's Xft fonts name the style. The families take
// the place of FLTK's own sans and mono, so that FLTK's dialogs and anything
// else drawn in its default face match the controls.
constexpr Fl_Font kSans = FL_HELVETICA;
constexpr Fl_Font kMono = FL_COURIER;

void RegisterFamily(Fl_Font first, const char* const (&styled_names)[4]) {
  for (int style = 0; style < 4; ++style) Fl::set_font(first + style, styled_names[style]);
}

// The design's fonts and the installed families that stand in for them.
// Condensed DejaVu Sans comes closest in width to the design's sans font, so
// the laid-out labels, captions and list lines fit their boxes.
struct FontName {
  std::string_view name;
  Fl_Font face;
};
constexpr std::array kFontNames{
    FontName{"MS Sans Serif", kSans},
    FontName{"Courier", kMono},
    FontName{"Courier New", kMono},
};

}  // namespace

void SetUpLook() {
  RegisterFamily(kSans, {" DejaVu Sans Condensed", "BDejaVu Sans Condensed",
                         "IDejaVu Sans Condensed", "PDejaVu Sans Condensed"});
  RegisterFamily(kMono, {" DejaVu Sans Mono", "BDejaVu Sans Mono", "IDejaVu Sans Mono",
                         "PDejaVu Sans Mono"});
  FL_NORMAL_SIZE = Size(TFont{});
  // FLTK shades its 3D frames from the background colour.
  Fl::background(clBtnFace >> 16, (clBtnFace >> 8) & 0xFF, clBtnFace & 0xFF);
  Fl::foreground(clWindowText >> 16, (clWindowText >> 8) & 0xFF, clWindowText & 0xFF);
  Fl::set_color(FL_SELECTION_COLOR, 0x00, 0x00, 0x80);  // the desktop's highlight
}

Fl_Font Face(const TFont& font) {
  Fl_Font face = kSans;
  for (const FontName& known : kFontNames) {
    if (known.name == font.Name) face = known.face;
  }
  return font.Bold ? face + FL_BOLD : face;
}

Fl_Fontsize Size(const TFont& font) { return std::abs(font.Height); }

Fl_Color FlColor(TColor color) {
  return fl_rgb_color(color >> 16, (color >> 8) & 0xFF, color & 0xFF);
}

}  // namespace forms
