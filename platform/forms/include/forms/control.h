// Controls and the controls that hold other controls.
#pragma once

#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>

#include <string>
#include <string_view>
#include <vector>

#include "forms/base.h"

namespace forms {

class TWinControl;

// A control is an FLTK widget placed in a parent control. The parent owns it:
// FLTK deletes a group's children with the group, so a form's components live
// exactly as long as the form. Create controls with new and keep the pointer.
class TControl : public TComponent {
 public:
  // Deleting a control takes it out of its parent.
  ~TControl() override;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  TWinControl* Parent() const { return parent_; }

  // Bounds relative to the parent's client area. A negative width or height
  // throws std::invalid_argument.
  virtual int Left() const;
  virtual int Top() const;
  virtual int Width() const;
  virtual int Height() const;
  virtual void SetBounds(int left, int top, int width, int height);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  // A disabled control takes no input and is drawn greyed, and so are the
  // controls inside it.
  bool Enabled() const;
  void SetEnabled(bool enabled);

  // Place in the order in which Tab moves the focus among the parent's
  // controls, from 0; an order past the end means last.
  int TabOrder() const;
  void SetTabOrder(int order);

  // Whether Tab stops at the control while it is enabled and shown: it does
  // at the controls a user works with the keyboard (buttons, check boxes,
  // edits, lists, a page control's tabs), not at labels and containers.
  virtual bool TabStop() const { return false; }

  // A control shows its parent's font until it is given one of its own.
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

 protected:
  // `widget` is the FLTK part of the control being built. `owner` is its
  // form, named as forms name it; the parent's widget holds the control, so
  // the owner is not kept. A tab sheet passes is_page; only a page control
  // takes those, and it takes nothing else (std::invalid_argument otherwise).
  TControl(Fl_Widget& widget, TComponent* owner, TWinControl* parent, bool is_page = false);

  // Shows Font() in the widget; the base sets the label font. A control that
  // draws its text otherwise overrides this and calls it from its constructor.
  virtual void ApplyFont();

  // Text of the FLTK label, which captions draw.
  std::string LabelText() const;
  void SetLabelText(std::string_view text);

 private:
  friend class TWinControl;

  // Moves the widget to bounds in FLTK's window coordinates.
  void Place(int x, int y, int width, int height);
  virtual void BoundsChanged() {}
  virtual void FontChanged(const TFont& font);

  Fl_Widget& widget_;
  TWinControl* parent_;
  TAlign align_ = alNone;
  TFont font_;
  bool parent_font_ = true;
};

// A control that holds controls: forms, panels, group boxes, page controls
// (which hold only tab sheets) and tab sheets. It places its aligned children
// whenever its size or theirs changes.
class TWinControl : public TControl {
 public:
  // The controls inside this one at which Tab stops, in the order it visits
  // them: the children in tab order, each container's own controls in their
  // place, a page control's tabs before the controls of its page in front.
  // Controls that are disabled or hidden, or inside such a container (or on
  // a page behind), are left out.
  std::vector<TControl*> TabStops() const;

 protected:
  struct Area {
    int x, y, width, height;
  };

  TWinControl(Fl_Group& group, TComponent* owner, TWinControl* parent, bool is_page = false);
  // FLTK deletes the children after this part of the control is gone, so
  // they are told first that they have no parent to leave.
  ~TWinControl() override;

  // The client area in FLTK's window coordinates: the whole control unless
  // overridden (a window's own origin is 0, 0).
  virtual Area ClientArea() const;
  virtual bool HoldsPages() const { return false; }
  virtual void Adopt(TControl& child);
  void Realign();
  static Fl_Widget& WidgetOf(TControl& child) { return child.widget_; }
  // Gives the focus to the control itself, if it takes it; returns whether
  // it did.
  static bool Focus(TControl& control);

 private:
  friend class TControl;

  void AddTabStops(std::vector<TControl*>& stops) const;

  void BoundsChanged() override { Realign(); }
  void FontChanged(const TFont& font) override;

  Fl_Group& group_;
  std::vector<TControl*> controls_;  // in creation order, which alTop stacks by
};

// The FLTK group under the containers that hold ordinary controls (panels,
// group boxes, tab sheets). FLTK's groups move the focus among their own
// children on Tab and the arrow keys, each in its own order; the form moves
// it through all its controls in tab order instead, so these let the keys
// pass on to it.
class TControlGroup : public Fl_Group {
 public:
  using Fl_Group::Fl_Group;
  int handle(int event) override;
};

}  // namespace forms
