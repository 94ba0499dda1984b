#include "forms/form.h"

#include <FL/Fl.H>

#include <stdexcept>

#include "dispatch.h"
#include "forms/application.h"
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
}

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

void TForm::Hide() { hide(); }

void TForm::Close() {
  TCloseAction action = caHide;
  if (!Fire(OnClose, this, action) || action == caNone) return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
  } else {
    Hide();
  }
}

}  // namespace forms
