// The keyboard in the forms layer, on a real display with keys from xdotool
// only: where Tab and the arrows move the focus, what Enter and Space press
// (once, however long a key is held), how the lists and the page control
// take their keys, and where the focus goes when a form comes back.
// gtest first: it names a type None, which X11 defines as a macro.
#include <gtest/gtest.h>

#include <FL/Fl.H>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "desk.h"
#include "fixture.h"
#include "forms/forms.h"

using namespace forms;
using forms_test::Forms;

namespace {

// A control that counts the key presses that reach it, repeats included,
// so that a test of a held key can tell that the repeats came.
template <class Control>
class Counting : public Control {
 public:
  using Control::Control;
  int presses = 0;

 protected:
  int handle(int event) override {
    if (event == FL_KEYBOARD) ++presses;
    return Control::handle(event);
  }
};

// A form laid out as a setup window is: three panels stacked from the top
// (a caption, the pages, the buttons), the buttons' panel first in tab
// order; two pages, a list on the first, a check list and two value edits
// in group boxes on the second, the edits disabled. Each control is given
// its tab order as it is built, as a designer's form does, and some are
// built in another order than their tab order.
class TFormKeys : public TForm {
 public:
  TPanel* PanelCaption;
  TPanel* PanelPages;
  TPageControl* Pages;
  TTabSheet* SheetList;
  TLabel* LabelList;
  TListBox* List;
  TTabSheet* SheetOptions;
  TLabel* LabelOptions;
  Counting<TCheckListBox>* Options;
  TGroupBox* GroupWidth;
  TEdit* EditWidth;
  TGroupBox* GroupHeight;
  TEdit* EditHeight;
  TPanel* PanelButtons;
  Counting<TButton>* ButtonExit;
  Counting<TButton>* ButtonStart;

  int Starts = 0, Exits = 0;
  std::vector<int> Toggled;  // the line of each OnClickCheck

  TFormKeys() {
    SetCaption("Keys");
    SetBounds(100, 60, 497, 582);
    PanelCaption = new TPanel(this, this);
    PanelCaption->SetBounds(0, 0, 489, 49);
    PanelCaption->SetAlign(alTop);
    PanelCaption->SetCaption("Keys");
    PanelCaption->SetTabOrder(1);

    PanelPages = new TPanel(this, this);
    PanelPages->SetBounds(0, 49, 489, 464);
    PanelPages->SetAlign(alTop);
    PanelPages->SetTabOrder(2);
    Pages = new TPageControl(this, PanelPages);
    Pages->SetBounds(8, 8, 473, 449);

    SheetList = new TTabSheet(this, Pages);
    SheetList->SetCaption("List");
    LabelList = new TLabel(this, SheetList);
    LabelList->SetBounds(8, 8, 102, 13);
    LabelList->SetCaption("Lines:");
    List = new TListBox(this, SheetList);
    List->SetBounds(8, 24, 361, 120);
    for (int line = 0; line < 20; ++line) List->Items.Add("line " + std::to_string(line));

    SheetOptions = new TTabSheet(this, Pages);
    SheetOptions->SetCaption("Options");
    LabelOptions = new TLabel(this, SheetOptions);
    LabelOptions->SetBounds(8, 8, 110, 13);
    LabelOptions->SetCaption("Options:");
    Options = new Counting<TCheckListBox>(this, SheetOptions);
    Options->SetBounds(8, 24, 169, 393);
    for (const char* text : {"default output", "windowed output", "default width"}) {
      Options->Items.Add(text);
    }
    Options->OnClickCheck = [this](TObject*) { Toggled.push_back(Options->ItemIndex()); };
    Options->SetTabOrder(0);
    GroupWidth = new TGroupBox(this, SheetOptions);
    GroupWidth->SetBounds(184, 24, 89, 43);
    GroupWidth->SetCaption(" Width: ");
    GroupWidth->SetTabOrder(1);
    EditWidth = new TEdit(this, GroupWidth);
    EditWidth->SetBounds(8, 16, 41, 21);
    EditWidth->SetText("320");
    EditWidth->SetEnabled(false);
    GroupHeight = new TGroupBox(this, SheetOptions);
    GroupHeight->SetBounds(280, 24, 89, 43);
    GroupHeight->SetCaption(" Height: ");
    EditHeight = new TEdit(this, GroupHeight);
    EditHeight->SetBounds(8, 16, 41, 21);
    EditHeight->SetText("200");
    EditHeight->SetEnabled(false);
    // The height's box comes before the width's in tab order.
    GroupHeight->SetTabOrder(1);

    PanelButtons = new TPanel(this, this);
    PanelButtons->SetBounds(0, 513, 489, 42);
    PanelButtons->SetAlign(alTop);
    PanelButtons->SetTabOrder(0);
    ButtonExit = new Counting<TButton>(this, PanelButtons);
    ButtonExit->SetBounds(88, 8, 75, 25);
    ButtonExit->SetCaption("Exit");
    ButtonExit->OnClick = [this](TObject*) { ++Exits; };
    ButtonStart = new Counting<TButton>(this, PanelButtons);
    ButtonStart->SetBounds(8, 8, 75, 25);
    ButtonStart->SetCaption("Start");
    ButtonStart->OnClick = [this](TObject*) { ++Starts; };
    ButtonStart->SetTabOrder(0);
  }

  // The controls by the names the tables use.
  std::map<std::string, TControl*> Named() const {
    return {{"Start", ButtonStart}, {"Exit", ButtonExit},     {"Pages", Pages},
            {"List", List},         {"Options", Options},     {"EditWidth", EditWidth},
            {"EditHeight", EditHeight}};
  }
  std::string NameOf(const Fl_Widget* widget) const {
    for (const auto& [name, control] : Named()) {
      if (dynamic_cast<const Fl_Widget*>(control) == widget) return name;
    }
    return widget == this ? "the form" : widget ? "another widget" : "nothing";
  }
  std::string Focused() const { return NameOf(Fl::focus()); }
  std::string Page() const { return Pages->ActivePage() == SheetList ? "list" : "options"; }
};

// Keys typed at the display, as xdotool names them. Press and Release
// return once the keys have all been handled: a last F12, which nothing in
// the layer takes, comes back through FLTK's handlers of untaken keys after
// every key before it. Hold returns at once: a key pressed after it would
// end its repeats.
class Keyboard {
 public:
  Keyboard() { Fl::add_handler(Handler); }
  ~Keyboard() { Fl::remove_handler(Handler); }
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  bool Press(const std::string& keys) { return Handled("key --delay 20 " + keys); }
  void Hold(const std::string& key) { desk::Run("xdotool keydown " + key); }
  bool Release(const std::string& key) { return Handled("keyup " + key); }

 private:
  bool Handled(const std::string& command) {
    const int before = marks_;
    desk::Run("xdotool " + command + " key F12");
    return desk::PumpUntil([&] { return marks_ > before; });
  }

  static int Handler(int event) {
    if (event != FL_SHORTCUT || Fl::event_key() != FL_F + 12) return 0;
    ++marks_;
    return 1;
  }
  static inline int marks_ = 0;
};

// Handles events for `seconds`, long enough for a held key to repeat.
void Wait(double seconds) { desk::PumpUntil([] { return false; }, seconds); }

class Keys : public Forms {
 protected:
  // The form on screen with the focus in it: on its first control.
  TFormKeys* NewForm() {
    TFormKeys* form = nullptr;
    Application->CreateForm(form);
    ShowManaged(*form);
    desk::Activate(*form);
    EXPECT_TRUE(desk::PumpUntil([&] { return form->Focused() == "Start"; }))
        << "the focus is on " << form->Focused();
    return form;
  }

  Keyboard keyboard;
};

// --- Where the focus goes ---------------------------------------------------

TEST_F(Keys, TabStopsAreTheEnabledShownControlsInTabOrderParentByParent) {
  struct Case {
    const char* name;
    std::function<void(TFormKeys&)> change;
    std::vector<std::string> stops;
  };
  const Case cases[] = {
      {"the first page, its label skipped", [](TFormKeys&) {},
       {"Start", "Exit", "Pages", "List"}},
      {"the second page with its edits disabled",
       [](TFormKeys& f) { f.Pages->SetActivePage(f.SheetOptions); },
       {"Start", "Exit", "Pages", "Options"}},
      {"an enabled edit, in its group box's place",
       [](TFormKeys& f) {
         f.Pages->SetActivePage(f.SheetOptions);
         f.EditWidth->SetEnabled(true);
       },
       {"Start", "Exit", "Pages", "Options", "EditWidth"}},
      {"two enabled edits, in their boxes' tab order",
       [](TFormKeys& f) {
         f.Pages->SetActivePage(f.SheetOptions);
         f.EditWidth->SetEnabled(true);
         f.EditHeight->SetEnabled(true);
       },
       {"Start", "Exit", "Pages", "Options", "EditHeight", "EditWidth"}},
      {"a disabled container leaves out what it holds",
       [](TFormKeys& f) { f.PanelPages->SetEnabled(false); }, {"Start", "Exit"}},
      {"a disabled button", [](TFormKeys& f) { f.ButtonStart->SetEnabled(false); },
       {"Exit", "Pages", "List"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormKeys* form = nullptr;
    Application->CreateForm(form);
    c.change(*form);
    std::vector<std::string> stops;
    for (TControl* stop : form->TabStops()) {
      stops.push_back(form->NameOf(dynamic_cast<Fl_Widget*>(stop)));
    }
    EXPECT_EQ(stops, c.stops);
  }
}

TEST_F(Keys, KeysMoveTheFocusInTabOrderAndTheControlsKeepTheKeysTheyUse) {
  struct Step {
    const char* keys;
    const char* focus;
    const char* page;
  };
  struct Case {
    const char* name;
    std::function<void(TFormKeys&)> prepare;
    std::vector<Step> steps;
  };
  const auto options_with_edits = [](TFormKeys& f) {
    f.Pages->SetActivePage(f.SheetOptions);
    f.EditWidth->SetEnabled(true);
    f.EditHeight->SetEnabled(true);
  };
  const Case cases[] = {
      {"Tab visits every control on the page in front, round",
       {},
       {{"Tab", "Exit", "list"},
        {"Tab", "Pages", "list"},
        {"Tab", "List", "list"},
        {"Tab", "Start", "list"}}},
      {"Shift+Tab goes back, round",
       {},
       {{"shift+Tab", "List", "list"},
        {"shift+Tab", "Pages", "list"},
        {"shift+Tab", "Exit", "list"},
        {"shift+Tab", "Start", "list"}}},
      {"enabled edits in tab order, a disabled one skipped",
       [](TFormKeys& f) {
         f.Pages->SetActivePage(f.SheetOptions);
         f.EditWidth->SetEnabled(true);
       },
       {{"Tab Tab Tab", "Options", "options"},
        {"Tab", "EditWidth", "options"},
        {"Tab", "Start", "options"},
        {"shift+Tab", "EditWidth", "options"}}},
      {"edits in their group boxes' tab order",
       options_with_edits,
       {{"Tab Tab Tab Tab", "EditHeight", "options"}, {"Tab", "EditWidth", "options"}}},
      {"arrows a button does not use move as Tab does",
       {},
       {{"Right", "Exit", "list"},
        {"Left", "Start", "list"},
        {"Down", "Exit", "list"},
        {"Up", "Start", "list"}}},
      {"Left and Right on the tabs change the page, the tabs keep the focus",
       {},
       {{"Tab Tab", "Pages", "list"},
        {"Right", "Pages", "options"},
        {"Right", "Pages", "options"},
        {"Left", "Pages", "list"},
        {"End", "Pages", "options"},
        {"Home", "Pages", "list"},
        {"Tab", "List", "list"}}},
      {"Ctrl+Tab from a page's control shows the next page, round, at its first control",
       {},
       {{"Tab Tab Tab", "List", "list"},
        {"ctrl+Tab", "Options", "options"},
        {"ctrl+Tab", "List", "list"},
        {"ctrl+shift+Tab", "Options", "options"},
        {"ctrl+Page_Up", "List", "list"},
        {"ctrl+Page_Down", "Options", "options"}}},
      {"Ctrl+Tab on the tabs changes the page and leaves the focus there",
       {},
       {{"Tab Tab", "Pages", "list"}, {"ctrl+Tab", "Pages", "options"}}},
      {"a list keeps its arrows and page keys",
       {},
       {{"Tab Tab Tab", "List", "list"},
        {"Down Up Right Left End Home Page_Down Page_Up", "List", "list"}}},
      {"an edit keeps its arrows",
       options_with_edits,
       {{"Tab Tab Tab Tab", "EditHeight", "options"},
        {"Left Right Up Down Home End", "EditHeight", "options"}}},
      {"Enter away from a button moves nothing",
       options_with_edits,
       {{"Tab Tab Tab", "Options", "options"},
        {"Return", "Options", "options"},
        {"Tab", "EditHeight", "options"},
        {"Return KP_Enter", "EditHeight", "options"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormKeys* form = NewForm();
    if (c.prepare) {
      c.prepare(*form);
      desk::Settle();
    }
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.keys);
      ASSERT_TRUE(keyboard.Press(step.keys));
      EXPECT_EQ(form->Focused(), step.focus);
      EXPECT_EQ(form->Page(), step.page);
    }
    EXPECT_EQ(form->Starts + form->Exits, 0);
    EXPECT_TRUE(form->Visible());
    form->Hide();
  }
}

TEST_F(Keys, ArrowsMoveTheFocusInTabOrderWhateverThePlaces) {
  // Two buttons side by side and one below the first, in a panel: FLTK's
  // own groups would take Down to the control below and Up to the one above.
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(100, 60, 308, 227);
  TPanel* panel = new TPanel(form, form);
  panel->SetBounds(8, 8, 200, 80);
  std::vector<TButton*> buttons;
  for (const auto& [left, top] : {std::pair{8, 8}, std::pair{88, 8}, std::pair{8, 40}}) {
    buttons.push_back(new TButton(form, panel));
    buttons.back()->SetBounds(left, top, 75, 25);
  }
  ShowManaged(*form);
  desk::Activate(*form);
  ASSERT_TRUE(desk::PumpUntil([&] { return Fl::focus() == buttons[0]; }));
  const std::pair<const char*, int> steps[] = {{"Down", 1}, {"Down", 2}, {"Up", 1}, {"Up", 0},
                                               {"Up", 2}, {"Right", 0}, {"Left", 2}};
  for (const auto& [key, focused] : steps) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(keyboard.Press(key));
    EXPECT_EQ(Fl::focus(), buttons[focused]);
  }
}

TEST_F(Keys, FocusReturnsToTheControlThatHadItWhenTheFormComesBack) {
  TFormKeys* form = NewForm();
  ASSERT_TRUE(keyboard.Press("Tab Tab Tab Down"));
  ASSERT_EQ(form->Focused(), "List");
  form->Hide();
  desk::Settle();
  ShowManaged(*form);
  ASSERT_TRUE(desk::PumpUntil([&] { return form->Focused() == "List"; }))
      << "the focus is on " << form->Focused();
  EXPECT_EQ(form->List->ItemIndex(), 0);

  // Another window takes the focus and gives it back.
  TFormKeys* other = nullptr;
  Application->CreateForm(other);
  other->SetBounds(700, 60, 497, 582);
  ShowManaged(*other);
  ASSERT_TRUE(desk::PumpUntil([&] { return other->Focused() == "Start"; }));
  other->Hide();
  desk::Activate(*form);
  EXPECT_TRUE(desk::PumpUntil([&] { return form->Focused() == "List"; }))
      << "the focus is on " << form->Focused();
}

// --- What keys press --------------------------------------------------------

TEST_F(Keys, EnterAndSpacePressAFocusedButtonOnceHoweverLongTheyAreHeld) {
  struct Case {
    const char* name;
    const char* key;
    bool down_presses;  // pressed as the key goes down, not as it comes up
  };
  const Case cases[] = {
      {"Enter, as it goes down", "Return", true},
      {"Enter on the keypad", "KP_Enter", true},
      {"Space, as it comes up", "space", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormKeys* form = NewForm();
    Counting<TButton>& start = *form->ButtonStart;
    keyboard.Hold(c.key);
    ASSERT_TRUE(desk::PumpUntil([&] { return start.presses > 0; }));
    EXPECT_EQ(form->Starts, c.down_presses ? 1 : 0);
    // Held past the window system's repeat delay: the repeats press nothing.
    Wait(1.5);
    EXPECT_GT(start.presses, 2) << "the key did not repeat";
    EXPECT_EQ(form->Starts, c.down_presses ? 1 : 0);
    ASSERT_TRUE(keyboard.Release(c.key));
    EXPECT_EQ(form->Starts, 1);
    // A tap presses once more.
    ASSERT_TRUE(keyboard.Press(c.key));
    EXPECT_EQ(form->Starts, 2);
    EXPECT_EQ(form->Exits, 0);
    EXPECT_EQ(form->Focused(), "Start");
    form->Hide();
  }
}

TEST_F(Keys, AKeyHeldDownBeforeAButtonGetsTheFocusPressesNothing) {
  for (const char* key : {"space", "Return"}) {
    SCOPED_TRACE(key);
    TFormKeys* form = NewForm();
    // The key goes down in another window, which then goes away: the form
    // gets the focus back while the key is held, as after a run that a key
    // in its console ended.
    TFormKeys* other = nullptr;
    Application->CreateForm(other);
    other->SetBounds(700, 60, 497, 582);
    ShowManaged(*other);
    ASSERT_TRUE(desk::PumpUntil([&] { return other->Focused() == "Start"; }));
    keyboard.Hold(key);
    ASSERT_TRUE(desk::PumpUntil([&] { return other->ButtonStart->presses > 0; }));
    other->Hide();
    desk::Activate(*form);
    Counting<TButton>& start = *form->ButtonStart;
    EXPECT_TRUE(desk::PumpUntil([&] { return start.presses > 2; })) << "no repeat reached the form";
    ASSERT_TRUE(keyboard.Release(key));
    EXPECT_EQ(form->Starts, 0);
    form->Hide();
  }
}

TEST_F(Keys, SpaceLetGoAwayFromTheButtonPressesNothing) {
  TFormKeys* form = NewForm();
  keyboard.Hold("space");
  ASSERT_TRUE(desk::PumpUntil([&] { return form->ButtonStart->presses > 0; }));
  ASSERT_TRUE(keyboard.Press("Tab"));
  ASSERT_TRUE(keyboard.Release("space"));
  EXPECT_EQ(form->Starts + form->Exits, 0);
  EXPECT_EQ(form->Focused(), "Exit");
}

TEST_F(Keys, SpaceTogglesACheckBoxOnceAsItComesUp) {
  // Built as an animation window is: a page control, then "fade" before
  // "clear" in tab order though built after it.
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(100, 60, 478, 477);
  TPageControl* pages = new TPageControl(form, form);
  pages->SetAlign(alClient);
  TTabSheet* sheet = new TTabSheet(form, pages);
  sheet->SetCaption("Balls");
  auto* clear = new Counting<TCheckBox>(form, sheet);
  clear->SetBounds(8, 8, 97, 17);
  clear->SetCaption("clear");
  clear->SetChecked(true);
  clear->SetTabOrder(1);
  auto* fade = new Counting<TCheckBox>(form, sheet);
  fade->SetBounds(8, 32, 97, 17);
  fade->SetCaption("fade");
  fade->SetTabOrder(0);
  ShowManaged(*form);
  desk::Activate(*form);
  ASSERT_TRUE(desk::PumpUntil([&] { return Fl::focus() == pages; }));

  ASSERT_TRUE(keyboard.Press("Tab"));
  EXPECT_EQ(Fl::focus(), fade);
  keyboard.Hold("space");
  ASSERT_TRUE(desk::PumpUntil([&] { return fade->presses > 0; }));
  EXPECT_FALSE(fade->Checked());
  Wait(1.5);
  EXPECT_GT(fade->presses, 2) << "the key did not repeat";
  EXPECT_FALSE(fade->Checked());
  ASSERT_TRUE(keyboard.Release("space"));
  EXPECT_TRUE(fade->Checked());

  ASSERT_TRUE(keyboard.Press("Tab space"));
  EXPECT_EQ(Fl::focus(), clear);
  EXPECT_FALSE(clear->Checked());
  ASSERT_TRUE(keyboard.Press("Return Tab"));
  EXPECT_FALSE(clear->Checked()) << "Enter toggles nothing";
  EXPECT_EQ(Fl::focus(), pages);
}

// --- Lists ------------------------------------------------------------------

TEST_F(Keys, ArrowAndPageKeysMoveTheListsSelectionIntoView) {
  TFormKeys* form = NewForm();
  const TListBox& list = *form->List;
  // Page Down and Page Up move by the lines that show, less one.
  const int step = (list.h() - Fl::box_dh(list.box())) / (list.Font().Height + 2) - 1;
  struct Case {
    int before;  // -1: none selected
    const char* key;
    int after;
  };
  const Case cases[] = {
      {-1, "Down", 0}, {-1, "Up", 0},  {-1, "Home", 0},           {-1, "End", 19},
      {0, "Down", 1},  {5, "Up", 4},   {5, "Right", 6},           {5, "Left", 4},
      {19, "Down", 19}, {0, "Up", 0},  {0, "Page_Down", step},    {19, "Page_Up", 19 - step},
      {18, "Page_Down", 19}, {3, "End", 19}, {17, "Home", 0},     {2, "shift+Down", 3},
  };
  ASSERT_TRUE(keyboard.Press("Tab Tab Tab"));
  ASSERT_EQ(form->Focused(), "List");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " " + c.key);
    form->List->SetItemIndex(c.before);
    ASSERT_TRUE(keyboard.Press(c.key));
    EXPECT_EQ(form->List->ItemIndex(), c.after);
    EXPECT_TRUE(form->List->displayed(c.after + 1)) << "the selected line is out of view";
  }
}

TEST_F(Keys, AFocusedListShowsTheFocusOnItsFirstLineWhenNoneIsSelected) {
  TFormKeys* form = NewForm();
  TListBox& list = *form->List;
  // The top edge of the first line, to the right of its text.
  const int edge_x = list.x() + list.w() / 2;
  const int edge_y = list.y() + Fl::box_dy(list.box());
  const auto marked = [&] { return desk::Screenshot(*form).AnyDark(edge_x, edge_y, 60, 1); };
  EXPECT_FALSE(marked());
  ASSERT_TRUE(keyboard.Press("Tab Tab Tab"));
  EXPECT_TRUE(marked());
  // A line selected in view, so that FLTK draws only that line again.
  ASSERT_TRUE(keyboard.Press("Page_Down"));
  ASSERT_GT(list.ItemIndex(), 0);
  EXPECT_FALSE(marked()) << "the mark stayed when a line was selected";
  list.SetItemIndex(-1);
  EXPECT_TRUE(marked());
  ASSERT_TRUE(keyboard.Press("Tab"));
  EXPECT_FALSE(marked()) << "the mark stayed when the list lost the focus";
}

TEST_F(Keys, SpaceTogglesTheSelectedOptionOnceAsAUserToggle) {
  TFormKeys* form = NewForm();
  form->Pages->SetActivePage(form->SheetOptions);
  form->Options->SetChecked(1, true);  // from code: no event
  desk::Settle();
  ASSERT_TRUE(keyboard.Press("Tab Tab Tab"));
  ASSERT_EQ(form->Focused(), "Options");
  ASSERT_TRUE(keyboard.Press("space"));
  EXPECT_EQ(form->Toggled, std::vector<int>{}) << "Space with no line selected";
  ASSERT_TRUE(keyboard.Press("Down Down space"));
  EXPECT_EQ(form->Toggled, std::vector<int>{1});
  EXPECT_FALSE(form->Options->Checked(1));
  ASSERT_TRUE(keyboard.Press("Down space"));
  EXPECT_EQ(form->Toggled, (std::vector<int>{1, 2}));
  const int presses = form->Options->presses;
  keyboard.Hold("space");
  ASSERT_TRUE(desk::PumpUntil([&] { return form->Toggled.size() == 3; }));
  Wait(1.5);
  EXPECT_GT(form->Options->presses, presses + 2) << "the key did not repeat";
  ASSERT_TRUE(keyboard.Release("space"));
  EXPECT_EQ(form->Toggled, (std::vector<int>{1, 2, 2})) << "a held Space toggles once";
  EXPECT_FALSE(form->Options->Checked(2));
  EXPECT_FALSE(form->Options->Checked(0));
}

}  // namespace
