// The simple controls: panel, label, group box, button, edit, check box.
// Each is built with its owner (the form) and its parent, then placed with
// SetBounds and set up with its setters.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>

#include <string>
#include <string_view>

#include "forms/base.h"
#include "forms/control.h"

namespace forms {

// A raised panel with its caption in the middle; it holds controls.
class TPanel : public TControlGroup, public TWinControl {
 public:
  TPanel(TComponent* owner, TWinControl* parent);

  std::string Caption() const { return LabelText(); }
  void SetCaption(std::string_view caption) { SetLabelText(caption); }
};

// A line of text at the top left of its bounds.
class TLabel : public Fl_Box, public TControl {
 public:
  TLabel(TComponent* owner, TWinControl* parent);

  std::string Caption() const { return LabelText(); }
  void SetCaption(std::string_view caption) { SetLabelText(caption); }
};

// An engraved frame with its caption set into the top edge; it holds
// controls, placed relative to its top left corner.
class TGroupBox : public TControlGroup, public TWinControl {
 public:
  TGroupBox(TComponent* owner, TWinControl* parent);

  std::string Caption() const { return LabelText(); }
  void SetCaption(std::string_view caption) { SetLabelText(caption); }

 protected:
  void draw() override;
};

// A push button; OnClick runs when it is clicked, and while it has the
// focus when Enter goes down or Space comes up. A key held down presses it
// once at most: the repeats of a held key press nothing, so neither does a
// key that was held down before the button had the focus.
class TButton : public Fl_Button, public TControl {
 public:
  TButton(TComponent* owner, TWinControl* parent);

  std::string Caption() const { return LabelText(); }
  void SetCaption(std::string_view caption) { SetLabelText(caption); }
  bool TabStop() const override { return true; }

  TNotifyEvent OnClick;

 protected:
  int handle(int event) override;

 private:
  bool space_down_ = false;  // Space went down on this button and is not up yet
};

// A one-line text field.
class TEdit : public Fl_Input, public TControl {
 public:
  TEdit(TComponent* owner, TWinControl* parent);

  std::string Text() const;
  void SetText(std::string_view text);

  // The most characters the user can type in; 0 means no limit. A text set
  // from code may be longer. A negative length throws std::invalid_argument.
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int length);
  bool TabStop() const override { return true; }

 private:
  void ApplyFont() override;

  int max_length_ = 0;
};

// A check box with its caption to the right. A click toggles it, and so
// does Space while it has the focus, as the key comes up (once however long
// it is held, as for a button).
class TCheckBox : public Fl_Check_Button, public TControl {
 public:
  TCheckBox(TComponent* owner, TWinControl* parent);

  std::string Caption() const { return LabelText(); }
  void SetCaption(std::string_view caption) { SetLabelText(caption); }
  bool TabStop() const override { return true; }

  bool Checked() const { return value() != 0; }
  void SetChecked(bool checked) { value(checked ? 1 : 0); }

 protected:
  int handle(int event) override;

 private:
  bool space_down_ = false;
};

}  // namespace forms
