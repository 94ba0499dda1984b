#include "forms/lists.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "dispatch.h"
#include "keys.h"
#include "look.h"

namespace forms {
namespace {

// FLTK reads formatting codes from the start of a browser line ("@b" for
// bold and so on); "@." ends them, so every line is stored behind it and
// shows exactly as written.
constexpr std::string_view kVerbatim = "@.";

void CheckIndex(int index, int count) {
  if (index < 0 || index >= count) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  }
}

}  // namespace

int TStrings::Count() const { return list_.size(); }

std::string TStrings::operator[](int index) const {
  CheckIndex(index, Count());
  return std::string(list_.text(index + 1) + kVerbatim.size());
}

void TStrings::Add(std::string_view text) {
  list_.add((std::string(kVerbatim) + std::string(text)).c_str());
}

void TStrings::Clear() { list_.clear(); }

TListBox::TListBox(TComponent* owner, TWinControl* parent)
    : Fl_Hold_Browser(0, 0, 0, 0), TControl(*this, owner, parent), Items(*this) {
  // FLTK draws a list without a box type in a sunken box; naming it lets
  // others measure the frame.
  box(FL_DOWN_BOX);
  // FLTK starts with both scroll bars shown and drops one only when the lines
  // fit in the space the other leaves, so lines that just fit the box would
  // keep both. They start hidden; the list shows them when it needs them.
  scrollbar.clear_visible();
  hscrollbar.clear_visible();
  TListBox::ApplyFont();
}

void TListBox::SetItemIndex(int index) {
  if (index == -1) {
    deselect();
    return;
  }
  CheckIndex(index, Items.Count());
  select_only(item_at(index + 1));
  if (!displayed(index + 1)) middleline(index + 1);
}

bool TListBox::MouseOverLines() const {
  int x, y, width, height;
  bbox(x, y, width, height);
  return Fl::event_inside(x, y, width, height) != 0;
}

int TListBox::ItemsLeft() const {
  int x, y, width, height;
  bbox(x, y, width, height);
  return x - hposition();
}

int TListBox::handle(int event) {
  if (event == FL_KEYBOARD) {
    // FLTK's list moves only by Up and Down, from the line below the top
    // one when none is selected, and passes the other keys to its own
    // scroll bars' navigation.
    if (Modifiers() & ~FL_SHIFT) return 0;
    const int line = LineForKey();
    if (line == kNotMine) return 0;
    if (line >= 0) select_only(item_at(line + 1));  // and scrolls it into view
    return 1;
  }
  // FLTK's list drops its selection on a click below the last line; a list
  // box keeps it.
  const bool pointer = event == FL_PUSH || event == FL_DRAG;
  if (pointer && MouseOverLines() && !find_item(Fl::event_y())) {
    if (event == FL_PUSH && Fl::visible_focus()) take_focus();
    return 1;
  }
  return Fl_Hold_Browser::handle(event);
}

int TListBox::LineForKey() const {
  const int count = Items.Count();
  const int current = ItemIndex();
  int x, y, width, height;
  bbox(x, y, width, height);
  const int page = std::max(height / item_height(nullptr) - 1, 1);
  int line;
  switch (Fl::event_key()) {
    case FL_Up:
    case FL_Left:
      line = current - 1;
      break;
    case FL_Down:
    case FL_Right:
      line = current + 1;
      break;
    case FL_Page_Up:
      line = current - page;
      break;
    case FL_Page_Down:
      line = current + page;
      break;
    case FL_Home:
      line = 0;
      break;
    case FL_End:
      line = count - 1;
      break;
    default:
      return kNotMine;
  }
  return count == 0 ? -1 : std::clamp(line, 0, count - 1);
}

void TListBox::draw() {
  // FLTK shows the focus on the selected line only; with none selected the
  // first line shows it, where the keys start. Drawn over FLTK's lines, the
  // mark goes when they are all drawn again.
  const bool mark = Fl::focus() == this && value() == 0;
  if (mark != first_line_marked_) clear_damage(damage() | FL_DAMAGE_ALL);
  Fl_Hold_Browser::draw();
  first_line_marked_ = mark;
  if (!mark) return;
  int x, y, width, height;
  bbox(x, y, width, height);
  fl_push_clip(x, y, width, height);
  draw_focus(FL_NO_BOX, x, y - position(), width + 1, item_height(nullptr) + 1);
  fl_pop_clip();
}

// A line as high as its font's pixel height plus two, as desktop lists space
// them; FLTK's own spacing would make a laid-out list need a scroll bar.
int TListBox::item_height(void*) const { return textsize() + 2; }

void TListBox::ApplyFont() { SetTextFont(*this, Font()); }

TCheckListBox::TCheckListBox(TComponent* owner, TWinControl* parent) : TListBox(owner, parent) {}

bool TCheckListBox::Checked(int index) const {
  CheckIndex(index, Items.Count());
  return IsChecked(item_at(index + 1));
}

void TCheckListBox::SetChecked(int index, bool checked) {
  CheckIndex(index, Items.Count());
  SetTick(item_at(index + 1), checked);
}

// A line's tick is its data pointer: null for unticked.
bool TCheckListBox::IsChecked(void* item) const { return data(lineno(item)) != nullptr; }

void TCheckListBox::SetTick(void* item, bool checked) {
  data(lineno(item), reinterpret_cast<void*>(std::intptr_t{checked}));
  redraw_line(item);
}

void TCheckListBox::Toggle(void* item) {
  SetTick(item, !IsChecked(item));
  Fire(OnClickCheck, this);
}

// The box, one pixel either side of it; the line's text brings its own margin.
int TCheckListBox::BoxColumn() const { return item_height(nullptr); }

int TCheckListBox::handle(int event) {
  switch (event) {
    case FL_PUSH: {
      void* item = MouseOverLines() ? find_item(Fl::event_y()) : nullptr;
      const int box_x = Fl::event_x() - ItemsLeft();
      if (item && box_x >= 0 && box_x < BoxColumn()) {
        if (Fl::visible_focus()) take_focus();
        select_only(item);
        Toggle(item);
        return 1;
      }
      break;
    }
    case FL_KEYBOARD:
      if (Fl::event_key() == ' ' && Modifiers() == 0 && value() > 0) {
        if (!KeyRepeats()) Toggle(item_at(value()));
        return 1;
      }
      break;
  }
  return TListBox::handle(event);
}

void TCheckListBox::item_draw(void* item, int x, int y, int width, int height) const {
  const int column = BoxColumn();
  // The box strip keeps the list's colour on the selected line too, so the
  // highlight marks the text and the box stays readable.
  fl_color(active_r() ? color() : fl_inactive(color()));
  fl_rectf(x, y, column, height);
  const int side = height - 2;
  const int box_x = x + 1;
  const int box_y = y + 1;
  fl_draw_box(FL_DOWN_BOX, box_x, box_y, side, side, FL_BACKGROUND2_COLOR);
  if (IsChecked(item)) {
    // The desktop's tick: three strokes down from the inside's left, one
    // third across, then up to its right edge.
    fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    const int inside = side - 4;
    const int left = box_x + 2;
    const int knee = inside / 3;
    for (int top = box_y + 2 + inside / 2 - 1, stroke = 0; stroke < 3; ++stroke, ++top) {
      fl_line(left, top, left + knee, top + knee);
      fl_line(left + knee, top + knee, left + inside - 1, top + knee - (inside - 1 - knee));
    }
  }
  TListBox::item_draw(item, x + column, y, width - column, height);
}

int TCheckListBox::item_width(void* item) const { return TListBox::item_width(item) + BoxColumn(); }

}  // namespace forms
