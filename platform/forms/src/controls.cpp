#include "forms/controls.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "dispatch.h"
#include "keys.h"
#include "look.h"

namespace forms {
namespace {

// The keys of a button that has the focus; returns whether it took the
// event, and calls `press` where a click would act. FLTK's buttons act as
// Space goes down, and again on every repeat while it is held; a desktop's
// act as Space comes up, after it went down on them. So a key held down
// acts once at most, and a key that was already held when the button got
// the focus (one that ended a run in another window) acts not at all: it
// reaches the button as repeats only.
template <class Press>
bool TakeButtonKey(int event, bool enter_presses, bool& space_down, Press press) {
  const int key = Fl::event_key();
  switch (event) {
    case FL_KEYBOARD:
      if (Modifiers() != 0) return false;
      if (key == ' ') {
        if (!KeyRepeats()) space_down = true;
        return true;
      }
      if (!enter_presses || !IsEnter(key)) return false;
      if (!KeyRepeats()) press();
      return true;
    case FL_KEYUP:
      if (key != ' ' || !space_down) return false;
      space_down = false;
      press();
      return true;
    case FL_UNFOCUS:
      // Space let go elsewhere presses nothing.
      space_down = false;
      return false;
  }
  return false;
}

}  // namespace

TPanel::TPanel(TComponent* owner, TWinControl* parent)
    : TControlGroup(0, 0, 0, 0), TWinControl(*this, owner, parent) {
  box(FL_THIN_UP_BOX);
  align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
}

TLabel::TLabel(TComponent* owner, TWinControl* parent)
    : Fl_Box(0, 0, 0, 0), TControl(*this, owner, parent) {
  box(FL_NO_BOX);
  align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
}

TGroupBox::TGroupBox(TComponent* owner, TWinControl* parent)
    : TControlGroup(0, 0, 0, 0), TWinControl(*this, owner, parent) {
  // The flat box clears the frame's surroundings in the face colour; the
  // frame and the caption are drawn over it.
  box(FL_FLAT_BOX);
  // Drawn by draw() into the frame; an outside label would be drawn again
  // above the box by the parent.
  align(FL_ALIGN_INSIDE);
}

void TGroupBox::draw() {
  if (damage() & ~FL_DAMAGE_CHILD) {
    draw_box();
    fl_font(labelfont(), labelsize());
    // The frame runs through the middle of the caption's line.
    const int line = fl_height();
    const int frame_top = y() + line / 2;
    draw_box(FL_ENGRAVED_FRAME, x(), frame_top, w(), h() - line / 2, color());
    if (label() && *label()) {
      constexpr int kIndent = 8;
      // Like the desktop's, the caption may run over the frame's right edge.
      const int width = std::min(static_cast<int>(fl_width(label())), w() - kIndent);
      fl_color(color());
      fl_rectf(x() + kIndent, y(), width, line);
      fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
      fl_push_clip(x() + kIndent, y(), width, line);
      fl_draw(label(), x() + kIndent, y() + line - fl_descent());
      fl_pop_clip();
    }
  }
  draw_children();
}

TButton::TButton(TComponent* owner, TWinControl* parent)
    : Fl_Button(0, 0, 0, 0), TControl(*this, owner, parent) {
  callback([](Fl_Widget* widget, void*) {
    auto& button = static_cast<TButton&>(*widget);
    Fire(button.OnClick, &button);
  });
}

int TButton::handle(int event) {
  const auto press = [this] {
    simulate_key_action();  // shows the button pressed for a moment
    do_callback();
  };
  return TakeButtonKey(event, true, space_down_, press) ? 1 : Fl_Button::handle(event);
}

TEdit::TEdit(TComponent* owner, TWinControl* parent)
    : Fl_Input(0, 0, 0, 0), TControl(*this, owner, parent) {
  maximum_size(INT_MAX);
  TEdit::ApplyFont();
}

std::string TEdit::Text() const { return value(); }

void TEdit::SetText(std::string_view text) {
  value(text.data(), static_cast<int>(text.size()));
}

void TEdit::SetMaxLength(int length) {
  if (length < 0) throw std::invalid_argument("an edit's MaxLength cannot be negative");
  max_length_ = length;
  maximum_size(length == 0 ? INT_MAX : length);
}

void TEdit::ApplyFont() { SetTextFont(*this, Font()); }

TCheckBox::TCheckBox(TComponent* owner, TWinControl* parent)
    : Fl_Check_Button(0, 0, 0, 0), TControl(*this, owner, parent) {}

int TCheckBox::handle(int event) {
  const auto press = [this] {
    SetChecked(!Checked());
    do_callback();
  };
  return TakeButtonKey(event, false, space_down_, press) ? 1 : Fl_Check_Button::handle(event);
}

}  // namespace forms
