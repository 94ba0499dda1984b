#include "look.h"

#include <FL/Fl.H>

#include <array>
#include <cstdlib>
#include <string_view>

#include "fonts.h"

namespace forms {
namespace {

// Each family takes four face numbers, one per style (fonts.h). The
// platform's families take the place of FLTK's own sans and mono, so that
// FLTK's dialogs and anything else drawn in its default face match the
// controls.
constexpr Fl_Font kSans = FL_HELVETICA;
constexpr Fl_Font kMono = FL_COURIER;

void RegisterFamily(Fl_Font first, const TFontFamily& family) {
  for (int style = 0; style < 4; ++style) Fl::set_font(first + style, family.styles[style]);
}

// The design's fonts and the faces that show them.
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
  RegisterFamily(kSans, SansFamily());
  RegisterFamily(kMono, MonoFamily());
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
