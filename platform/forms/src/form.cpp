#include "forms/form.h"

#include <FL/Fl.H>

#include <stdexcept>
#include <vector>

#include "dispatch.h"
#include "forms/application.h"
#include "keys.h"
#include "look.h"

namespace forms {
namespace {

// The frame that a form's designed outer size includes.
constexpr int kFrame = 4;
constexpr int kCaptionBar = 23;

// FLTK calls a window's callback for its close box and for Escape.
void CloseBox(Fl_Widget* window, void*) {
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  Dispatch([window] { static_cast<TForm*>(window)->Close(); });
}

}  // namespace

TForm::TForm() : Fl_Double_Window(320, 240), TWinControl(*this, nullptr, nullptr) {
  callback(CloseBox);
  color(FlColor(color_));
  KeepResizable();
  Fl::watch_widget_pointer(last_focus_);
}

TForm::~TForm() { Fl::release_widget_pointer(last_focus_); }

// The user may resize a form; its aligned controls follow the client area.
// FLTK fixes a window's size whenever the program resizes a window that has
// no resizable child, so this follows every such resize.
void TForm::KeepResizable() { size_range(1, 1); }

std::string TForm::Caption() const { return label() ? label() : ""; }

void TForm::SetCaption(std::string_view caption) { copy_label(std::string(caption).c_str()); }

void TForm::SetName(std::string_view name) { name_ = name; }

void TForm::SetColor(TColor face) {
  color_ = face;
  color(FlColor(color_));
  redraw();
}

int TForm::Left() const { return x() - kFrame; }
int TForm::Top() const { return y() - kCaptionBar; }
int TForm::Width() const { return w() + 2 * kFrame; }
int TForm::Height() const { return h() + kCaptionBar + kFrame; }

void TForm::SetBounds(int left, int top, int width, int height) {
  const int client_width = width - 2 * kFrame;
  const int client_height = height - kCaptionBar - kFrame;
  if (client_width < 0 || client_height < 0) {
    throw std::invalid_argument("a form is smaller than its frame");
  }
  resize(left + kFrame, top + kCaptionBar, client_width, client_height);
  KeepResizable();
}

void TForm::resize(int x, int y, int width, int height) {
  const bool resized = width != w() || height != h();
  Fl_Double_Window::resize(x, y, width, height);
  if (resized) Realign();
}

TWinControl::Area TForm::ClientArea() const { return {0, 0, w(), h()}; }

void TForm::Show() {
  if (!Visible()) Fire(OnShow, this);
  if (!shown()) {
    window_class_ = name_.empty() && Application ? Application->Title() : name_;
    xclass(window_class_.c_str());
  }
  show();
}

void TForm::Hide() {
  // Hiding drops the focus without a word to anyone.
  NoteFocus();
  hide();
}

void TForm::Close() {
  TCloseAction action = caHide;
  if (!Fire(OnClose, this, action) || action == caNone) return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
  } else {
    Hide();
  }
}

int TForm::handle(int event) {
  switch (event) {
    case FL_FOCUS:
      FocusOnArrival();
      NoteFocus();
      return 1;
    case FL_KEYBOARD:
      // The focused control and its containers have let the key pass.
      if (!NavigationKey()) break;
      NoteFocus();
      return 1;
  }
  const int taken = Fl_Double_Window::handle(event);
  // A click may have moved the focus, and FLTK tells a window the new focus
  // whenever it leaves one of its controls.
  NoteFocus();
  return taken;
}

bool TForm::NavigationKey() {
  const int key = Fl::event_key();
  const int modifiers = Modifiers();
  // Taken with any modifier: FLTK would move the focus to the control
  // below.
  if (IsEnter(key)) return true;
  if (key == FL_Tab && (modifiers & ~FL_SHIFT) == 0) {
    MoveFocus((modifiers & FL_SHIFT) == 0);
    return true;
  }
  if (modifiers != 0) return false;
  switch (key) {
    case FL_Right:
    case FL_Down:
      MoveFocus(true);
      return true;
    case FL_Left:
    case FL_Up:
      MoveFocus(false);
      return true;
  }
  return false;
}

void TForm::MoveFocus(bool forward) {
  const std::vector<TControl*> stops = TabStops();
  const int count = static_cast<int>(stops.size());
  // The stop that holds the focus: the last that contains it, as the
  // controls on a page come after its page control. None when the form
  // itself has it: then Tab starts at the first, Shift+Tab at the last.
  int at = forward ? -1 : count;
  for (int i = 0; i < count; ++i) {
    if (WidgetOf(*stops[i]).contains(Fl::focus())) at = i;
  }
  for (int tries = 0; tries < count; ++tries) {
    at = (at + (forward ? 1 : count - 1)) % count;
    if (Focus(*stops[at])) return;
  }
}

void TForm::FocusOnArrival() {
  Fl_Widget* last = last_focus_;
  if (last && last->visible_r() && last->active_r() && last->take_focus()) return;
  for (TControl* stop : TabStops()) {
    if (Focus(*stop)) return;
  }
}

void TForm::NoteFocus() {
  Fl_Widget* focus = Fl::focus();
  if (focus && focus != this && contains(focus)) last_focus_ = focus;
}

}  // namespace forms
