#include "forms/pages.h"

#include <FL/Fl.H>

#include <algorithm>
#include <stdexcept>

#include "keys.h"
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

int TPageControl::handle(int event) {
  switch (event) {
    case FL_FOCUS:
    case FL_UNFOCUS:
      // FLTK's tabs hand the focus on to their page or keep it, depending
      // on the event that brought it; Tab stops at the tabs themselves.
      if (!Fl::visible_focus()) break;
      redraw_tabs();
      return 1;
    case FL_KEYBOARD: {
      // FLTK's tabs would also move the focus among the pages' controls by
      // arrows; the other keys are the form's.
      const int page = PageForKey();
      if (page < 0) return 0;
      ChoosePage(page);
      return 1;
    }
  }
  return Fl_Tabs::handle(event);
}

int TPageControl::PageForKey() const {
  const int count = children();
  if (count == 0) return -1;
  const int current = std::min(find(ActivePage()), count - 1);
  const int key = Fl::event_key();
  const int modifiers = Modifiers();
  if (modifiers & FL_CTRL) {
    // Ctrl+Tab and Ctrl+Page Down: the next page; Ctrl+Shift+Tab and
    // Ctrl+Page Up: the one before; round.
    const bool tab = key == FL_Tab && (modifiers & ~FL_SHIFT) == FL_CTRL;
    const bool page_key = modifiers == FL_CTRL && (key == FL_Page_Down || key == FL_Page_Up);
    if (!tab && !page_key) return -1;
    const bool back = tab ? (modifiers & FL_SHIFT) != 0 : key == FL_Page_Up;
    return (current + (back ? count - 1 : 1)) % count;
  }
  if (Fl::focus() != this || modifiers != 0) return -1;
  switch (key) {
    case FL_Left:
      return std::max(current - 1, 0);
    case FL_Right:
      return std::min(current + 1, count - 1);
    case FL_Home:
      return 0;
    case FL_End:
      return count - 1;
  }
  return -1;
}

void TPageControl::ChoosePage(int index) {
  Fl_Widget* page = child(index);
  if (page == value()) return;
  // Hiding the page in front takes the focus from a control on it, and
  // FLTK would give it to the form's first control: it goes to the tabs
  // first, and on to the new page's first control once that shows.
  const bool on_page = Fl::focus() != this && contains(Fl::focus());
  if (on_page) Fl::focus(this);
  value(page);
  set_changed();
  do_callback();
  if (!on_page) return;
  const std::vector<TControl*> stops = static_cast<TTabSheet*>(page)->TabStops();
  if (!stops.empty()) Focus(*stops.front());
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
    : TControlGroup(0, 0, 0, 0), TWinControl(*this, owner, page_control, true),
      page_control_(page_control) {
  SetAlign(alClient);
}

void TTabSheet::SetCaption(std::string_view caption) {
  SetLabelText(caption);
  // The tabs draw the captions, so their widths change with them.
  page_control_->redraw();
}

}  // namespace forms
