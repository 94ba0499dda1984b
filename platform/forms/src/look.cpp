#include "look.h"

#include <FL/Fl.H>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fonts.h"

namespace forms {
namespace {

// The platform's families (fonts.h) take the place of FLTK's own sans and
// mono, so that FLTK's dialogs and anything else drawn in its default face
// match the controls.
constexpr Fl_Font kSans = FL_HELVETICA;
constexpr Fl_Font kMono = FL_COURIER;

// FLTK picks a face's bold and italic forms by adding FL_BOLD and FL_ITALIC
// to its number, and names each by a letter for its style before the
// family's name.
using StyledNames = std::array<std::string, 4>;  // plain, bold, italic, bold italic

StyledNames Styled(const std::string& family) {
  return {' ' + family, 'B' + family, 'I' + family, 'P' + family};
}

void RegisterFamily(Fl_Font first, const StyledNames& names) {
  for (int style = 0; style < 4; ++style) Fl::set_font(first + style, names[style].c_str());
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
  // FLTK keeps the names it is given, and compares the next name it gets
  // with them: they are made once and live as long as the program.
  static const StyledNames sans = Styled(SansFamily());
  static const StyledNames mono = Styled(MonoFamily());
  RegisterFamily(kSans, sans);
  RegisterFamily(kMono, mono);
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
