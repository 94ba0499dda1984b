#include "forms/control.h"

#include <FL/Fl.H>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "look.h"

namespace forms {
namespace {

// Widgets of the layer do nothing on FLTK's default callback (which would
// queue them for Fl::readqueue); controls with events set their own.
void Ignore(Fl_Widget*, void*) {}

}  // namespace

TControl::TControl(Fl_Widget& widget, TComponent* /*owner*/, TWinControl* parent, bool is_page)
    : widget_(widget), parent_(parent) {
  // FLTK groups make themselves the current group as they are built; the
  // layer adds every widget to its parent itself, so none stays current.
  Fl_Group::current(nullptr);
  widget_.callback(Ignore);
  if (parent_) {
    if (parent_->HoldsPages() != is_page) {
      throw std::invalid_argument(is_page ? "a tab sheet goes on a page control"
                                          : "a page control holds only tab sheets");
    }
    font_ = parent_->Font();
    parent_->Adopt(*this);
  }
  TControl::ApplyFont();
}

TControl::~TControl() {
  if (!parent_) return;
  std::erase(parent_->controls_, this);
  if (align_ != alNone) parent_->Realign();
  parent_->group_.redraw();  // over the pixels the control leaves
}

int TControl::Left() const { return widget_.x() - (parent_ ? parent_->ClientArea().x : 0); }
int TControl::Top() const { return widget_.y() - (parent_ ? parent_->ClientArea().y : 0); }
int TControl::Width() const { return widget_.w(); }
int TControl::Height() const { return widget_.h(); }

void TControl::SetBounds(int left, int top, int width, int height) {
  if (width < 0 || height < 0) throw std::invalid_argument("a control's size cannot be negative");
  const TWinControl::Area client = parent_ ? parent_->ClientArea() : TWinControl::Area{};
  Place(client.x + left, client.y + top, width, height);
  if (parent_ && align_ != alNone) parent_->Realign();
}

void TControl::Place(int x, int y, int width, int height) {
  const bool resized = width != widget_.w() || height != widget_.h();
  widget_.resize(x, y, std::max(width, 0), std::max(height, 0));
  if (resized) BoundsChanged();
  // Moving a widget leaves its old pixels behind until what was under it is drawn.
  if (parent_) parent_->group_.redraw();
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  if (parent_) parent_->Realign();
}

bool TControl::Enabled() const { return widget_.active() != 0; }

void TControl::SetEnabled(bool enabled) {
  if (enabled) {
    widget_.activate();
  } else {
    widget_.deactivate();
  }
}

int TControl::TabOrder() const { return parent_ ? parent_->group_.find(widget_) : 0; }

void TControl::SetTabOrder(int order) {
  if (!parent_) return;
  Fl_Group& group = parent_->group_;
  const int from = group.find(widget_);
  const int to = std::clamp(order, 0, group.children() - 1);
  // FLTK moves focus with Tab in the order of a group's children. insert()
  // counts the position before taking the widget out of its old place.
  group.insert(widget_, to > from ? to + 1 : to);
}

void TControl::SetFont(const TFont& font) {
  parent_font_ = false;
  FontChanged(font);
}

void TControl::FontChanged(const TFont& font) {
  font_ = font;
  ApplyFont();
  widget_.redraw();
}

void TControl::ApplyFont() {
  widget_.labelfont(Face(font_));
  widget_.labelsize(Size(font_));
  widget_.labelcolor(FlColor(font_.Color));
}

std::string TControl::LabelText() const { return widget_.label() ? widget_.label() : ""; }

void TControl::SetLabelText(std::string_view text) {
  widget_.copy_label(std::string(text).c_str());
  widget_.redraw_label();
}

TWinControl::TWinControl(Fl_Group& group, TComponent* owner, TWinControl* parent, bool is_page)
    : TControl(group, owner, parent, is_page), group_(group) {
  // Children do not scale with their parent; they keep their place and
  // size unless aligned.
  group_.resizable(nullptr);
}

TWinControl::~TWinControl() {
  for (TControl* child : controls_) child->parent_ = nullptr;
}

TWinControl::Area TWinControl::ClientArea() const {
  return {group_.x(), group_.y(), group_.w(), group_.h()};
}

void TWinControl::Adopt(TControl& child) {
  group_.add(child.widget_);
  controls_.push_back(&child);
}

void TWinControl::Realign() {
  Area free = ClientArea();
  for (TControl* child : controls_) {
    if (child->align_ != alTop) continue;
    const int height = child->widget_.h();
    child->Place(free.x, free.y, free.width, height);
    free.y += height;
    free.height -= height;
  }
  for (TControl* child : controls_) {
    if (child->align_ == alClient) child->Place(free.x, free.y, free.width, free.height);
  }
}

std::vector<TControl*> TWinControl::TabStops() const {
  std::vector<TControl*> stops;
  AddTabStops(stops);
  return stops;
}

// The group's children are in tab order (SetTabOrder moves them there).
void TWinControl::AddTabStops(std::vector<TControl*>& stops) const {
  for (int i = 0; i < group_.children(); ++i) {
    Fl_Widget& widget = *group_.child(i);
    // Only the layer's controls take part; FLTK's own parts of a control
    // (a list's scroll bars) are that control's affair.
    auto* control = dynamic_cast<TControl*>(&widget);
    if (!control || !widget.visible() || !widget.active()) continue;
    if (control->TabStop()) stops.push_back(control);
    if (auto* container = dynamic_cast<const TWinControl*>(control)) container->AddTabStops(stops);
  }
}

bool TWinControl::Focus(TControl& control) {
  Fl_Widget& widget = control.widget_;
  if (!widget.take_focus()) return false;
  // FLTK leaves the focus where it is when it is inside the widget already
  // (on the page of a page control that takes it).
  if (Fl::focus() != &widget) Fl::focus(&widget);
  return true;
}

int TControlGroup::handle(int event) { return event == FL_KEYBOARD ? 0 : Fl_Group::handle(event); }

void TWinControl::FontChanged(const TFont& font) {
  TControl::FontChanged(font);
  Realign();  // a page control's tabs grow with its font
  for (TControl* child : controls_) {
    if (child->parent_font_) child->FontChanged(font);
  }
}

}  // namespace forms
