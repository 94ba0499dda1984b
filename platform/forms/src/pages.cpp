#include "forms/pages.h"

#include <stdexcept>

#include "look.h"

namespace forms {
namespace {

// The page's frame, inside which the sheets lie.
constexpr int kInset = 2;

}  // namespace

TPageControl::TPageControl(TComponent* owner, TWinControl* parent)
    : Fl_Tabs(0, 0, 0, 0), TWinControl(*this, owner, parent) {
  selection_color(FL_BACKGROUND_COLOR);
}

TTabSheet* TPageControl::ActivePage() const {
  // FLTK's value() settles which page is in front (the first visible one)
  // as it answers, hence the cast.
  return static_cast<TTabSheet*>(const_cast<TPageControl*>(this)->value());
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (!page || page->PageControl() != this) {
    throw std::invalid_argument("the page is not one of this page control's");
  }
  value(page);
}

// FLTK's tabs take the gap between the top of the control and the top of its
// pages, so the sheets are placed that far down.
int TPageControl::TabHeight() const { return Size(Font()) + 10; }

TWinControl::Area TPageControl::ClientArea() const {
  const int top = TabHeight() + kInset;
  return {x() + kInset, y() + top, w() - 2 * kInset, h() - top - kInset};
}

void TPageControl::Adopt(TControl& child) {
  const bool first = children() == 0;
  TWinControl::Adopt(child);
  if (!first) WidgetOf(child).hide();
}

TTabSheet::TTabSheet(TComponent* owner, TPageControl* page_control)
    : Fl_Group(0, 0, 0, 0), TWinControl(*this, owner, page_control, true),
      page_control_(page_control) {
  SetAlign(alClient);
}

void TTabSheet::SetCaption(std::string_view caption) {
  SetLabelText(caption);
  // The tabs draw the captions, so their widths change with them.
  page_control_->redraw();
}

}  // namespace forms
