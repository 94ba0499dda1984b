// Forms: the program's windows.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <string>
#include <string_view>

#include "forms/base.h"
#include "forms/control.h"

namespace forms {

// A form is a top-level window. Derive from it, declare the components as
// fields, build them in the constructor (owner this, parent this or one of
// the form's containers) and wire the handlers there. Create forms through
// Application->CreateForm, which runs OnCreate and owns the form.
class TForm : public Fl_Double_Window, public TWinControl {
 public:
  TForm();
  ~TForm() override;

  // The window's title.
  std::string Caption() const;
  void SetCaption(std::string_view caption);

  // The instance part of the window's WM_CLASS (the class part is the same
  // with a capital first letter); the application's title until set. Takes
  // effect when the window is next created by Show.
  const std::string& Name() const { return name_; }
  void SetName(std::string_view name);

  TColor Color() const { return color_; }
  void SetColor(TColor face);

  // Outer bounds as designed: a frame of 4 pixels on each side and a 23-pixel
  // caption bar around the client area, which is the rest (497 x 582 gives
  // 489 x 555) and lands where that frame puts it (left + 4, top + 23). The
  // window manager draws its own frame around it.
  int Left() const override;
  int Top() const override;
  int Width() const override;
  int Height() const override;
  void SetBounds(int left, int top, int width, int height) override;
  int ClientWidth() const { return w(); }
  int ClientHeight() const { return h(); }

  bool Visible() const { return visible() != 0; }
  // Runs OnShow if the form is hidden, then shows the window and raises it.
  void Show();
  void Hide();
  // Runs OnClose with caHide. Unless it leaves caNone (or throws), the main
  // form then ends the application's Run, and any other form is hidden. The
  // window's close box calls this; Escape does nothing.
  void Close();

  // The keyboard. When the window gets the focus, it goes back to the
  // control that had it last, or else to the first in tab order (see
  // TabStops). Tab and Shift+Tab move it to the next and the previous
  // control in tab order, round; so do the arrow keys that the focused
  // control does not use itself (Right and Down onwards). Enter presses a
  // focused button and does nothing elsewhere (a form has no default
  // button).

  TNotifyEvent OnCreate;   // once, as the application creates the form
  TNotifyEvent OnDestroy;  // once, as the application destroys it
  TNotifyEvent OnShow;
  TCloseEvent OnClose;

  // FLTK calls this when the window manager moves or resizes the window.
  void resize(int x, int y, int width, int height) override;

 protected:
  int handle(int event) override;

 private:
  Area ClientArea() const override;
  void KeepResizable();
  // Moves the focus to the next control in tab order, or the previous, for
  // a navigation key; returns whether the key is one.
  bool NavigationKey();
  void MoveFocus(bool forward);
  void FocusOnArrival();
  void NoteFocus();

  // The control that has or last had the focus; FLTK clears it if the
  // control is deleted.
  Fl_Widget* last_focus_ = nullptr;
  std::string name_;
  std::string window_class_;  // FLTK keeps a pointer to it while the window is shown
  TColor color_ = clBtnFace;
};

}  // namespace forms
