// List boxes: a single-selection list of lines, and one with a tick box on
// each line.
#pragma once

#include <FL/Fl_Hold_Browser.H>

#include <string>
#include <string_view>

#include "forms/base.h"
#include "forms/control.h"

namespace forms {

// The lines of a list, indexed from 0. An index outside 0..Count()-1 throws
// std::out_of_range.
class TStrings {
 public:
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;

  int Count() const;
  std::string operator[](int index) const;
  void Add(std::string_view text);  // appends a line, shown as it is written
  void Clear();

 private:
  friend class TListBox;
  explicit TStrings(Fl_Browser& list) : list_(list) {}

  Fl_Browser& list_;
};

// A list of lines, unsorted, with at most one selected. A click on a line
// selects it; a click below the last line keeps the selection. While the
// list has the focus, Up and Down (and Left and Right) move the selection a
// line, Page Up and Page Down a page, Home and End to the first and the last
// line, scrolling it into view; with no line selected they start at the
// first line, which shows the focus then.
class TListBox : public Fl_Hold_Browser, public TControl {
 public:
  TListBox(TComponent* owner, TWinControl* parent);

  TStrings Items;

  // The selected line, -1 when none.
  int ItemIndex() const { return value() - 1; }
  // Selects a line and scrolls it into view; -1 clears the selection. An
  // index outside -1..Count()-1 throws std::out_of_range.
  void SetItemIndex(int index);

  bool TabStop() const override { return true; }

 protected:
  int handle(int event) override;
  void draw() override;
  int item_height(void* item) const override;
  // Whether the mouse is over the lines' area, not over a scroll bar.
  bool MouseOverLines() const;
  int ItemsLeft() const;  // x of the lines' left edge, scrolled along

 private:
  void ApplyFont() override;
  // The line a key moves the selection to: -1 for none in an empty list,
  // kNotMine for a key that does not move it.
  static constexpr int kNotMine = -2;
  int LineForKey() const;

  bool first_line_marked_ = false;  // the focus drawn on the first line, with none selected
};

// A list box whose lines each carry a tick box. The user toggles a tick by a
// click in its box, which first selects that line, or by Space on the
// selected line (once while it is held); OnClickCheck runs after each such
// toggle, never when code sets a tick. A click on a line's text only selects
// it.
class TCheckListBox : public TListBox {
 public:
  TCheckListBox(TComponent* owner, TWinControl* parent);

  // An index outside 0..Items.Count()-1 throws std::out_of_range.
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);

  TNotifyEvent OnClickCheck;

 protected:
  int handle(int event) override;
  void item_draw(void* item, int x, int y, int width, int height) const override;
  int item_width(void* item) const override;

 private:
  bool IsChecked(void* item) const;
  void SetTick(void* item, bool checked);  // ticks or unticks a line, raising nothing
  void Toggle(void* item);
  int BoxColumn() const;  // width of the strip that holds the boxes
};

}  // namespace forms
