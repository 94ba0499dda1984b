// The forms layer on a real display: forms and controls are built the way a
// program builds them and driven the way a user drives them, with clicks and
// keys from xdotool, close requests from the window manager and screenshots.
// gtest first: it names a type None, which X11 defines as a macro.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "desk.h"
#include "fixture.h"
#include "forms/forms.h"

using namespace forms;
using forms_test::Forms;
using forms_test::TFormDesk;

namespace {

// --- Forms: place, size, class ----------------------------------------------

TEST_F(Forms, FormShowsItsClientAreaWhereAndAsLargeAsItsDesignedFrameLeavesIt) {
  // The designed bounds include a frame that takes 4 pixels on the left, 23 on top, 8 of the width
  // and 27 of the height. The first case gives 327 + 4 = 331, 60 + 23 = 83, 497 - 8 = 489 and 582
  // - 27 = 555.
  struct Case {
    int left, top, width, height;
    desk::Frame client;
  };
  const Case cases[] = {
      {327, 60, 497, 582, {331, 83, 489, 555}},
      {304, 126, 478, 477, {308, 149, 470, 450}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("Placed " + std::to_string(c.width));
    form->SetName("placed");
    form->SetBounds(c.left, c.top, c.width, c.height);
    ShowManaged(*form);

    const desk::Frame client = desk::ClientFrame(*form);
    EXPECT_EQ(client.x, c.client.x);
    EXPECT_EQ(client.y, c.client.y);
    EXPECT_EQ(client.width, c.client.width);
    EXPECT_EQ(client.height, c.client.height);
    // ClientWidth follows the area inside the frame, while Width and Left still report the
    // designed values, so both sets of numbers must hold at once.
    EXPECT_EQ(form->ClientWidth(), c.client.width);
    EXPECT_EQ(form->Width(), c.width);
    EXPECT_EQ(form->Left(), c.left);
    // The form's name becomes the instance part of the X class, and the same name with a capital
    // first letter the class part.
    EXPECT_EQ(desk::WindowClass(*form), "placed/Placed");
    // The search exits with zero when it finds a window; the anchors make it match the whole
    // caption, not a longer one that contains it.
    EXPECT_EQ(desk::Run("xdotool search --name '^Placed " + std::to_string(c.width) + "$' >/dev/null"),
              0);
    form->Hide();
  }
}

// --- Alignment --------------------------------------------------------------

TEST_F(Forms, PanelsAlignedToTheTopStackInCreationOrderAndFollowTheWindowsWidth) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption("Stack");
  form->SetBounds(100, 50, 497, 582);
  // Built in the order they stack, each given a top that alignment overrides.
  TPanel* top = new TPanel(form, form);
  // The top of 500 would put this panel below the others if alignment kept it. The other two both
  // ask for 0, so nothing but creation order can tell them apart.
  top->SetBounds(0, 500, 489, 49);
  top->SetAlign(alTop);
  TPanel* middle = new TPanel(form, form);
  middle->SetBounds(0, 0, 489, 464);
  middle->SetAlign(alTop);
  TPanel* bottom = new TPanel(form, form);
  bottom->SetBounds(0, 0, 489, 42);
  bottom->SetAlign(alTop);
  TPageControl* pages = new TPageControl(form, middle);
  pages->SetAlign(alClient);
  new TTabSheet(form, pages);
  ShowManaged(*form);

  // The tops are running sums of the heights: 0, then 49, then 49 + 464 = 513. The last panel ends
  // at 513 + 42 = 555, which is the client height left by a form 582 high.
  EXPECT_EQ(top->Top(), 0);
  EXPECT_EQ(middle->Top(), 49);
  EXPECT_EQ(bottom->Top(), 513);
  EXPECT_EQ(bottom->Top() + bottom->Height(), form->ClientHeight());
  EXPECT_EQ(pages->Width(), 489);
  EXPECT_EQ(pages->Height(), 464);

  // Each raised panel starts with a light edge right below the dark edge of
  // the one above it.
  const desk::Image shot = desk::Screenshot(*form);
  const std::uint32_t face = shot.At(200, 20);
  for (int edge : {49, 513}) {
    SCOPED_TRACE(edge);
    // The low byte of a pixel is its blue channel. Both checks are relative to the panel's face
    // colour, so they do not depend on the exact shades in use.
    EXPECT_GT(shot.At(300, edge) & 0xFF, face & 0xFF);
    EXPECT_LT(shot.At(300, edge - 1) & 0xFF, face & 0xFF);
  }

  // The size is changed from outside the program, so it arrives as an event and the layout has to
  // follow it. The height stays at 555, which is why the bottom panel's top must not move.
  desk::Run("xdotool windowsize " + std::to_string(fl_xid(form)) + " 600 555");
  ASSERT_TRUE(desk::PumpUntil([&] { return form->ClientWidth() == 600; }));
  for (TPanel* panel : {top, middle, bottom}) EXPECT_EQ(panel->Width(), 600);
  EXPECT_EQ(pages->Width(), 600);
  EXPECT_EQ(bottom->Top(), 513);
}

// --- List boxes -------------------------------------------------------------

// Line `line` of a list, `dx` pixels into it.
void ClickLine(const TListBox& list, int line, int dx) {
  const int row = list.Font().Height + 2;
  desk::Click(list, Fl::box_dx(list.box()) + dx, Fl::box_dy(list.box()) + row * line + row / 2);
}

TEST_F(Forms, ListBoxSelectsTheClickedLineAndKeepsItOnAClickBelowTheLastLine) {
  TFormDesk* form = NewDesk();
  TListBox* list = new TListBox(form, form);
  list->SetBounds(8, 8, 200, 120);
  for (const char* text : {"one", "two", "three"}) list->Items.Add(text);
  // Adding lines selects none of them; -1 stands for no selection.
  EXPECT_EQ(list->ItemIndex(), -1);

  ClickLine(*list, 1, 30);
  ASSERT_TRUE(desk::PumpUntil([&] { return list->ItemIndex() == 1; }));
  // Three rows end far above 100, so this click hits the empty part of the list.
  desk::Click(*list, 30, 100);
  // The expected index is the one already there, so waiting for it would pass before the click was
  // handled. The marker click follows it in the queue and closes that gap.
  Mark(*form);
  EXPECT_EQ(list->ItemIndex(), 1);

  ClickLine(*list, 2, 30);
  ASSERT_TRUE(desk::PumpUntil([&] { return list->ItemIndex() == 2; }));
  // Clearing the selection from code must leave the lines themselves alone, which the last check
  // reads back.
  list->SetItemIndex(-1);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(list->Items[2], "three");
}

TEST_F(Forms, ListBoxShowsItsLinesExactlyAsWritten) {
  TFormDesk* form = NewDesk();
  TListBox* list = new TListBox(form, form);
  list->SetBounds(8, 8, 200, 120);
  // FLTK would read "@b" as "bold" and "@-" as a rule across the line.
  for (const char* text : {"@bold", "@-", "", "50% @ home"}) list->Items.Add(text);
  // The empty string counts as a line of its own. The strings are read back through Items, so
  // whatever the list does to draw them literally must not show there.
  ASSERT_EQ(list->Items.Count(), 4);
  EXPECT_EQ(list->Items[0], "@bold");
  EXPECT_EQ(list->Items[1], "@-");
  EXPECT_EQ(list->Items[2], "");
  EXPECT_EQ(list->Items[3], "50% @ home");
  list->Items.Clear();
  EXPECT_EQ(list->Items.Count(), 0);
}

TEST_F(Forms, ListShowsScrollBarsOnlyWhenItsLinesOverflowIt) {
  // A list 393 high has 389 pixels inside its frame. 29 rows of 13 take 377 and fit, while 31 rows
  // take 403 and need the vertical bar. Three rows take just 39, so the long text in the last case
  // tests the horizontal bar by itself.
  struct Case {
    int lines;
    const char* text;
    bool vertical, horizontal;
  };
  // 29 lines of 13 pixels fill all but 12 of the 389 inside the frame.
  const Case cases[] = {
      {29, "windowed primary secondary", false, false},
      {31, "fixed window", true, false},
      {3, "a line far too long to fit the width of this list", false, true},
  };
  TFormDesk* form = NewDesk();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    TCheckListBox* list = new TCheckListBox(form, form);
    list->SetBounds(8, 8, 169, 393);
    for (int line = 0; line < c.lines; ++line) list->Items.Add(c.text);
    // FLTK's browser decides on its scroll bars while it draws, so their visibility means nothing
    // until the list has been drawn.
    desk::Settle();
    EXPECT_EQ(list->scrollbar.visible() != 0, c.vertical);
    EXPECT_EQ(list->hscrollbar.visible() != 0, c.horizontal);
    // Destroying a widget takes it out of its parent, so the next case's list stands alone at the
    // same place.
    delete list;
  }
}

// --- Check list boxes -------------------------------------------------------

TEST_F(Forms, CheckListBoxRaisesItsEventOnlyWhenTheUserTogglesATick) {
  enum Action { kNothing, kBoxClick, kTextClick, kSpace };
  // What the handler saw at the moment of the event, not afterwards. This pins the order: the line
  // is selected and its tick changed before the event is raised.
  struct Seen {
    int index;
    bool checked;
    bool operator==(const Seen&) const = default;
  };
  struct Case {
    const char* name;
    int selected_before, ticked_before;  // -1: none
    Action action;
    int line;
    int selected_after;
    std::vector<bool> ticks_after;
    std::vector<Seen> events;
  };
  const Case cases[] = {
      {"a click in a box selects its line, then ticks it", -1, -1, kBoxClick, 2, 2,
       {false, false, true}, {{2, true}}},
      {"a click in a ticked box unticks it", 0, 2, kBoxClick, 2, 2, {false, false, false},
       {{2, false}}},
      {"a click on the text only selects", -1, -1, kTextClick, 1, 1, {false, false, false}, {}},
      {"Space toggles the selected line", 1, -1, kSpace, 0, 1, {false, true, false}, {{1, true}}},
      {"Space with no line selected does nothing", -1, -1, kSpace, 0, -1,
       {false, false, false}, {}},
      {"a tick set from code raises nothing", -1, 1, kNothing, 0, -1, {false, true, false}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormDesk* form = NewDesk();
    TCheckListBox* list = new TCheckListBox(form, form);
    list->SetBounds(8, 8, 169, 120);
    for (const char* text : {"default output", "windowed output", "fullscreen output"}) {
      list->Items.Add(text);
    }
    std::vector<Seen> events;
    list->OnClickCheck = [&](TObject* sender) {
      EXPECT_EQ(sender, list);
      const int index = list->ItemIndex();
      // Checked throws for -1, so the index is tested first; an event without a selection is then
      // recorded as a mismatch rather than thrown out of the handler.
      events.push_back({index, index >= 0 && list->Checked(index)});
    };
    // The handler is attached already, so an event raised by these calls from code would end up in
    // the list and fail the comparison.
    list->SetItemIndex(c.selected_before);
    if (c.ticked_before >= 0) list->SetChecked(c.ticked_before, true);
    list->redraw();
    desk::Settle();

    switch (c.action) {
      case kNothing:
        break;
      // The tick box begins 4 pixels into the line, so 6 lands in it and 60 lands on the text.
      case kBoxClick:
        ClickLine(*list, c.line, 6);
        break;
      case kTextClick:
        ClickLine(*list, c.line, 60);
        break;
      case kSpace:
        list->take_focus();
        desk::Key("space");
        break;
    }
    // Some cases expect no event and no change, which can be judged only after the input has
    // surely been handled.
    Mark(*form);

    EXPECT_EQ(list->ItemIndex(), c.selected_after);
    EXPECT_EQ(events, c.events);
    // The screen agrees: a ticked line's box holds the dark tick.
    const desk::Image shot = desk::Screenshot(*form);
    const int row = list->Font().Height + 2;
    for (int line = 0; line < 3; ++line) {
      SCOPED_TRACE(line);
      EXPECT_EQ(list->Checked(line), c.ticks_after[line]);
      const int box_x = list->x() + Fl::box_dx(list->box()) + 4;
      const int box_y = list->y() + Fl::box_dy(list->box()) + row * line + 3;
      EXPECT_EQ(shot.AnyDark(box_x, box_y, row - 6, row - 6), c.ticks_after[line]);
    }
    // A new desk form opens at the same place for each case, so the old one is taken off the
    // screen first.
    form->Hide();
  }
}

// --- Edits ------------------------------------------------------------------

TEST_F(Forms, EditTakesTypedCharactersUpToItsMaxLength) {
  struct Case {
    int max_length;
    std::string kept;
  };
  // A limit of 4 drops the fifth character; 0 means no limit, not an edit that takes nothing.
  for (const Case& c : {Case{4, "1234"}, Case{0, "12345"}}) {
    SCOPED_TRACE(c.max_length);
    TFormDesk* form = NewDesk();
    TEdit* edit = new TEdit(form, form);
    edit->SetBounds(8, 16, 41, 21);
    edit->SetMaxLength(c.max_length);
    desk::Settle();
    desk::ClickCenter(*edit);
    desk::Type("12345");
    // The keys go out before this click, so once it has been counted the refused fifth key has
    // been handled as well.
    Mark(*form);
    EXPECT_EQ(edit->Text(), c.kept);
    form->Hide();
  }
}

TEST_F(Forms, DisabledEditTakesNoTypingAndLooksDisabled) {
  TFormDesk* form = NewDesk();
  TEdit* disabled = new TEdit(form, form);
  disabled->SetBounds(8, 16, 41, 21);
  disabled->SetText("320");
  disabled->SetEnabled(false);
  TEdit* enabled = new TEdit(form, form);
  enabled->SetBounds(8, 48, 41, 21);
  enabled->SetText("200");
  desk::Settle();

  desk::ClickCenter(*disabled);
  // These keys are sent while the disabled edit was the last thing clicked, so they would land in
  // it if it could take the focus.
  desk::Type("99");
  desk::ClickCenter(*enabled);
  // The click may put the caret anywhere in the text. End moves it behind "200", so that the 7
  // makes "2007". Seeing that text also shows that the earlier keys have been dealt with.
  desk::Key("End");
  desk::Type("7");
  ASSERT_TRUE(desk::PumpUntil([&] { return enabled->Text() == "2007"; }));
  EXPECT_EQ(disabled->Text(), "320");
  EXPECT_FALSE(disabled->Enabled());

  // Black text on white for the enabled edit; greyed text on grey for the
  // disabled one.
  const desk::Image shot = desk::Screenshot(*form);
  auto inside = [&](const TEdit& edit, int dx, int dy) {
    return shot.At(edit.x() + dx, edit.y() + dy);
  };
  // The rectangle stays 3 pixels clear of the edit's edges, so that a dark border line is not
  // mistaken for text.
  EXPECT_TRUE(shot.AnyDark(enabled->x() + 3, enabled->y() + 3, 35, 15));
  EXPECT_FALSE(shot.AnyDark(disabled->x() + 3, disabled->y() + 3, 35, 15));
  // Column 38 of 41 is to the right of the short text but still inside the frame, so this reads
  // the background.
  EXPECT_EQ(inside(*enabled, 38, 10), 0xFFFFFFu);
  EXPECT_NE(inside(*disabled, 38, 10), 0xFFFFFFu);

  // Enabling must undo the whole effect: the same edit now takes the focus and typing again, and
  // its old text is still there to be extended.
  disabled->SetEnabled(true);
  desk::ClickCenter(*disabled);
  desk::Key("End");
  desk::Type("1");
  EXPECT_TRUE(desk::PumpUntil([&] { return disabled->Text() == "3201"; }));
}

// --- Tab order --------------------------------------------------------------

TEST_F(Forms, TabMovesTheFocusInTabOrder) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(100, 100, 408, 127);
  TButton* a = new TButton(form, form);
  a->SetBounds(8, 8, 75, 25);
  TButton* b = new TButton(form, form);
  b->SetBounds(88, 8, 75, 25);
  TButton* c = new TButton(form, form);
  c->SetBounds(168, 8, 75, 25);
  // The buttons were made in the order a, b, c, so the expected walk from c to a to b can come
  // only from the tab order set here.
  c->SetTabOrder(0);
  a->SetTabOrder(1);
  b->SetTabOrder(2);
  EXPECT_EQ(c->TabOrder(), 0);
  EXPECT_EQ(a->TabOrder(), 1);
  EXPECT_EQ(b->TabOrder(), 2);
  ShowManaged(*form);

  desk::ClickCenter(*c);
  // The next key goes to whichever control has the focus, so each move is awaited before another
  // Tab is sent.
  ASSERT_TRUE(desk::PumpUntil([&] { return Fl::focus() == c; }));
  desk::Key("Tab");
  ASSERT_TRUE(desk::PumpUntil([&] { return Fl::focus() == a; }));
  desk::Key("Tab");
  ASSERT_TRUE(desk::PumpUntil([&] { return Fl::focus() == b; }));
}

// --- Page controls ----------------------------------------------------------

TEST_F(Forms, PageControlShowsItsFirstPageUntilAnotherTabIsClicked) {
  TFormDesk* form = NewDesk();
  TPageControl* pages = new TPageControl(form, form);
  pages->SetBounds(8, 8, 300, 200);
  TTabSheet* first = new TTabSheet(form, pages);
  first->SetCaption("Console mode");
  TButton* on_first = new TButton(form, first);
  on_first->SetBounds(8, 8, 75, 25);
  TTabSheet* second = new TTabSheet(form, pages);
  second->SetCaption("Console Options");
  TButton* on_second = new TButton(form, second);
  on_second->SetBounds(8, 8, 75, 25);
  desk::Settle();

  // No page was chosen from code: the first one added is in front by itself.
  EXPECT_EQ(pages->ActivePage(), first);
  // visible_r also takes the parents into account. The button on the second page is not hidden
  // itself; it is out of sight because its page is.
  EXPECT_TRUE(on_first->visible_r());
  EXPECT_FALSE(on_second->visible_r());
  // A page is laid out even while it is hidden: 300 - 4 = 296 pixels wide here.
  EXPECT_EQ(second->Width(), pages->Width() - 4);

  const int tab_y = pages->y() + 8;
  // Where a tab begins depends on how wide the captions before it are drawn, so the strip is
  // scanned pixel by pixel until the control reports the second page.
  int tab_x = pages->x();
  while (tab_x < pages->x() + pages->w() && pages->which(tab_x, tab_y) != second) ++tab_x;
  ASSERT_LT(tab_x, pages->x() + pages->w()) << "no tab for the second page";
  // The scan used window coordinates, so the click is given relative to the form and not to the
  // page control. The 10 extra pixels move it off the tab's edge.
  desk::Click(*form, tab_x + 10, tab_y);
  ASSERT_TRUE(desk::PumpUntil([&] { return pages->ActivePage() == second; }));
  EXPECT_TRUE(on_second->visible_r());
  EXPECT_FALSE(on_first->visible_r());
}

// --- Fonts ------------------------------------------------------------------

TEST_F(Forms, DesignFontsMapToInstalledFacesAtTheirPixelHeight) {
  // The sign of a height makes no difference to the size: -11 and 11 both give 11 pixels. A face
  // that is not known still has to give a usable proportional font at the requested size.
  struct Case {
    TFont font;
    int size;
    bool fixed_pitch;
  };
  const Case cases[] = {
      {{.Name = "MS Sans Serif", .Height = 11}, 11, false},
      {{.Name = "MS Sans Serif", .Height = -11}, 11, false},
      {{.Name = "Courier", .Height = 13}, 13, true},
      {{.Name = "Some Unknown Face", .Height = 12}, 12, false},
  };
  TForm* form = nullptr;
  Application->CreateForm(form);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font.Name + " " + std::to_string(c.font.Height));
    TLabel* label = new TLabel(form, form);
    label->SetFont(c.font);
    EXPECT_EQ(label->labelsize(), c.size);
    // fl_width measures in the current drawing font, so the label's font is selected first. Four
    // narrow and four wide letters come out equally wide only in a fixed-pitch face.
    fl_font(label->labelfont(), label->labelsize());
    EXPECT_EQ(fl_width("iiii") == fl_width("WWWW"), c.fixed_pitch);
  }

  TLabel* regular = new TLabel(form, form);
  regular->SetFont({.Height = 19});
  TLabel* bold = new TLabel(form, form);
  bold->SetFont({.Height = 19, .Bold = true});
  fl_font(regular->labelfont(), 19);
  const double regular_width = fl_width("Vistrel Setup");
  fl_font(bold->labelfont(), 19);
  // At the same pixel height a wider text shows that Bold selects another face and is not ignored.
  EXPECT_GT(fl_width("Vistrel Setup"), regular_width);
}

TEST_F(Forms, ControlsShowTheirParentsFontUntilGivenTheirOwn) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  TPanel* panel = new TPanel(form, form);
  TLabel* inherits = new TLabel(form, panel);
  TLabel* own = new TLabel(form, panel);
  own->SetFont({.Name = "Courier", .Height = 13});
  // Set last on purpose: the change has to travel from the form through the panel to a label that
  // already exists, and must pass over the label that was given its own font earlier.
  form->SetFont({.Height = 15});
  EXPECT_EQ(panel->Font().Height, 15);
  EXPECT_EQ(inherits->Font().Height, 15);
  EXPECT_EQ(inherits->labelsize(), 15);
  EXPECT_EQ(own->Font().Name, "Courier");
  EXPECT_EQ(own->labelsize(), 13);
}

// --- Application: forms, loop, messages -------------------------------------

struct Journal {
  std::vector<std::string> lines;
};
Journal journal;

class TFormJournal;
TFormJournal* FormFirst = nullptr;
TFormJournal* FormSecond = nullptr;

class TFormJournal : public TForm {
 public:
  TFormJournal() {
    // The count runs on across forms: odd ones are "first" and even ones "second". The names match
    // the globals as long as the forms are made in pairs, in that order.
    static int made = 0;
    const std::string name = ++made % 2 ? "first" : "second";
    OnCreate = [this, name](TObject* sender) {
      // Compares the global with the form itself, so the line reads "created" only if CreateForm
      // stored the pointer before it raised the event.
      const bool reachable = (name == "first" ? FormFirst : FormSecond) == this;
      journal.lines.push_back(name + (reachable && sender == this ? " created" : " unreachable"));
    };
    OnDestroy = [name](TObject*) { journal.lines.push_back(name + " destroyed"); };
  }
};

TEST_F(Forms, CreateFormSetsTheGlobalBeforeOnCreateAndTheEndDestroysNewestFirst) {
  journal.lines.clear();
  Application->CreateForm(FormFirst);
  Application->CreateForm(FormSecond);
  EXPECT_EQ(Application->MainForm(), FormFirst);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"first created", "second created"}));

  // Destroying the application destroys the forms it created, in reverse order. The fixture can
  // still finish normally, since its pointer is simply empty by then.
  application.reset();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"first created", "second created",
                                                     "second destroyed", "first destroyed"}));
  EXPECT_EQ(Application, nullptr);
}

TEST_F(Forms, ProcessMessagesReturnsAtOnceWhenNothingIsPending) {
  TFormDesk* form = NewDesk();
  desk::Settle();
  bool timer_ran = false;
  Fl_Timeout_Handler note = [](void* ran) { *static_cast<bool*>(ran) = true; };
  // This timer is pending but not due for a second, so a call that waited for it would both take
  // too long and set the flag.
  Fl::add_timeout(1.0, note, &timer_ran);

  const auto start = std::chrono::steady_clock::now();
  Application->ProcessMessages();
  const auto took = std::chrono::steady_clock::now() - start;
  // The timer holds a pointer to a local variable, so it must be gone before the test returns.
  Fl::remove_timeout(note, &timer_ran);

  EXPECT_LT(took, std::chrono::milliseconds(500));
  EXPECT_FALSE(timer_ran);
  EXPECT_TRUE(form->Visible());
}

TEST_F(Forms, ProcessMessagesHandlesEveryPendingMessage) {
  TFormDesk* form = NewDesk();
  TEdit* edit = new TEdit(form, form);
  edit->SetBounds(8, 16, 100, 21);
  desk::Settle();
  edit->take_focus();

  // Three key presses wait in the queue once the server has answered.
  for (KeySym key : {XK_a, XK_b, XK_c}) {
    // Cleared first, so that the modifier state is empty and the letters arrive in lower case.
    XKeyEvent press{};
    press.type = KeyPress;
    press.display = fl_display;
    press.window = fl_xid(form);
    press.root = RootWindow(fl_display, fl_screen);
    press.same_screen = True;
    // An X key event carries a keycode, which depends on the keyboard layout, so it is looked up
    // from the key's symbol.
    press.keycode = XKeysymToKeycode(fl_display, key);
    XSendEvent(fl_display, press.window, True, KeyPressMask, reinterpret_cast<XEvent*>(&press));
  }
  XSync(fl_display, False);
  // A single call has to drain the queue: handling just the first event would leave "a" in the
  // edit.
  Application->ProcessMessages();
  EXPECT_EQ(edit->Text(), "abc");
}

// --- Closing ----------------------------------------------------------------

TEST_F(Forms, ClosingASecondaryFormRunsOnCloseAndHidesItUnlessTheHandlerKeepsIt) {
  enum How { kCloseBox, kCode };
  struct Case {
    const char* name;
    How how;
    TCloseAction action;
    bool throws;
    bool visible_after;
  };
  const Case cases[] = {
      {"the close box hides it", kCloseBox, caHide, false, false},
      {"Close from code hides it", kCode, caHide, false, false},
      {"caNone keeps it", kCloseBox, caNone, false, true},
      {"a failing handler keeps it", kCloseBox, caHide, true, true},
  };
  // The first form created becomes the main form, and closing that one ends the program. This one
  // takes the role, so the forms under test are secondary.
  TForm* main = nullptr;
  Application->CreateForm(main);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetBounds(150, 150, 308, 227);
    int closes = 0;
    form->OnClose = [&](TObject* sender, TCloseAction& action) {
      ++closes;
      EXPECT_EQ(sender, form);
      // The action comes in as caHide, so a handler that does not touch it lets the form be
      // hidden.
      EXPECT_EQ(action, caHide);
      // Assigned before the throw, so the last case leaves caHide behind and still expects the
      // form to stay: the exception outweighs the action.
      action = c.action;
      if (c.throws) throw std::runtime_error("not now");
    };
    ShowManaged(*form);

    if (c.how == kCloseBox) {
      desk::CloseByWindowManager(*form);
      ASSERT_TRUE(desk::PumpUntil([&] { return closes == 1; }));
    } else {
      form->Close();
    }
    desk::Settle();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(form->Visible(), c.visible_after);
    EXPECT_FALSE(Application->Terminated());
    // A failing handler is reported in one message box. Taking the boxes also empties the list,
    // which the fixture would otherwise report as unexpected.
    EXPECT_EQ(TakeDialogs().size(), c.throws ? 1u : 0u);
    form->Hide();
  }
}

TEST_F(Forms, ClosingTheMainFormEndsTheLoopAndTheEndRunsOnDestroyOnce) {
  enum How { kCloseBox, kButton };
  for (How how : {kCloseBox, kButton}) {
    SCOPED_TRACE(how == kCloseBox ? "close box" : "button");
    // The first round uses the application made by the fixture and destroys it at its end, so the
    // second round needs a new one.
    if (!application) {
      application = std::make_unique<TApplication>();
    }
    TFormDesk* form = nullptr;
    Application->CreateForm(form);
    // Replaces the handler that counts marks, so Mark cannot be used on this form.
    form->ButtonMarker->OnClick = [form](TObject*) { form->Close(); };
    int closes = 0, destroys = 0;
    form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    form->OnDestroy = [&](TObject*) { ++destroys; };
    ShowManaged(*form);

    struct Step {
      TFormDesk* form;
      How how;
    } step{form, how};
    // Run does not return until the loop ends, so the closing action is queued beforehand and
    // fires from inside the loop. The lambda captures nothing, as FLTK takes a plain function; its
    // data travels through the step, which outlives the loop.
    Fl::add_timeout(0.1, [](void* data) {
      const Step& s = *static_cast<Step*>(data);
      if (s.how == kCloseBox) {
        desk::CloseByWindowManager(*s.form);
      } else {
        desk::ClickCenter(*s.form->ButtonMarker);
      }
    }, &step);
    // Should the close never arrive, the test fails instead of hanging.
    struct Guard {
      TForm* form;
      bool gave_up;
    } guard{form, false};
    Fl_Timeout_Handler give_up = [](void* data) {
      auto& g = *static_cast<Guard*>(data);
      g.gave_up = true;
      g.form->Close();
    };
    Fl::add_timeout(20, give_up, &guard);

    Application->Run();
    // After a normal close this timer is still pending and points to a local, so it is removed
    // before the round ends.
    Fl::remove_timeout(give_up, &guard);
    EXPECT_FALSE(guard.gave_up);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(closes, 1);
    // Closing the main form ends the loop but does not destroy the form. OnDestroy waits for the
    // application's own end, just below.
    EXPECT_EQ(destroys, 0);
    application.reset();
    EXPECT_EQ(destroys, 1);
  }
}

TEST_F(Forms, EscapeClosesNoWindow) {
  TFormDesk* form = NewDesk();
  int closes = 0;
  form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
  TEdit* edit = new TEdit(form, form);
  edit->SetBounds(8, 16, 100, 21);
  desk::Settle();
  desk::ClickCenter(*edit);
  desk::Key("Escape");
  // FLTK by default closes a window on an Escape that no widget takes. The letter is sent after
  // it, so once it shows up the Escape has been handled, and the window was still there to receive
  // it.
  desk::Type("z");
  ASSERT_TRUE(desk::PumpUntil([&] { return edit->Text() == "z"; }));
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(Forms, ShowRunsOnShowWhenTheFormIsHiddenAndBringsItBackInPlace) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(150, 150, 308, 227);
  std::vector<TObject*> shows;
  form->OnShow = [&](TObject* sender) {
    // The event comes before the form is visible, so a handler can prepare the form unseen.
    EXPECT_FALSE(form->Visible());
    shows.push_back(sender);
  };
  ShowManaged(*form);
  // The form is on the screen already, so this second call must not raise the event again: exactly
  // one sender is expected.
  form->Show();
  EXPECT_EQ(shows, std::vector<TObject*>{form});

  form->Hide();
  desk::Settle();
  EXPECT_FALSE(form->Visible());
  ShowManaged(*form);
  EXPECT_EQ(shows.size(), 2u);
  // Hiding and showing again keeps the place: 150 + 4 = 154 and 150 + 23 = 173, the designed
  // corner plus the frame.
  EXPECT_EQ(desk::ClientFrame(*form).x, 154);
  EXPECT_EQ(desk::ClientFrame(*form).y, 173);
}

// --- Errors and messages ----------------------------------------------------

TEST_F(Forms, ExceptionInAClickHandlerShowsTheErrorBoxAndTheProgramGoesOn) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    std::string shown;
  };
  const Case cases[] = {
      {"a standard exception", [] { throw std::out_of_range("Range check error"); },
       "Range check error"},
      {"anything else", [] { throw 42; }, "Unknown exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormDesk* form = NewDesk();
    TButton* button = new TButton(form, form);
    button->SetBounds(8, 8, 75, 25);
    button->SetCaption("Fail");
    int started = 0, finished = 0;
    button->OnClick = [&](TObject*) {
      // The two counters straddle the failing call: started at 1 with finished at 0 shows that the
      // exception left the handler and that it was not run again.
      ++started;
      c.fail();
      ++finished;
    };
    desk::Settle();
    desk::ClickCenter(*button);
    // The box must have been seen and also be gone. Waiting for its record alone would go on while
    // it still blocks the form.
    ASSERT_TRUE(desk::PumpUntil([&] { return !answerer.dialogs.empty() && !ModalShown(); }));

    const std::vector<desk::Dialog> boxes = TakeDialogs();
    const desk::Dialog& box = boxes.front();
    EXPECT_EQ(box.title, Application->Title());
    EXPECT_EQ(box.texts, std::vector<std::string>{c.shown});
    EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 0);
    // A click that still gets counted shows that the loop and the form work on after the error.
    Mark(*form);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(boxes.size(), 1u);
    form->Hide();
  }
}

TEST_F(Forms, ShowMessageBlocksUntilOkIsClicked) {
  TFormDesk* form = NewDesk();
  (void)form;
  // A '%' in the text is text, not a format.
  ShowMessage("please shutdown vtr: 100% %s %d");
  // ShowMessage handles events in a loop of its own, in which the answerer's timer finds the box
  // and clicks OK. Its record is therefore complete once the call returns.
  const std::vector<desk::Dialog> boxes = TakeDialogs();
  ASSERT_EQ(boxes.size(), 1u);
  const desk::Dialog& box = boxes.front();
  EXPECT_EQ(box.title, Application->Title());
  EXPECT_EQ(box.texts, std::vector<std::string>{"please shutdown vtr: 100% %s %d"});
  EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
  // The answerer holds back its click until the fourth tick, so a smaller number would mean that
  // the box went away without it.
  EXPECT_GE(box.ticks_shown, 4);
  EXPECT_FALSE(ModalShown());
}

TEST_F(Forms, ExceptionInOnCreateIsShownAndTheFormIsStillMade) {
  struct TFormFailing : TForm {
    TFormFailing() {
      OnCreate = [](TObject*) { throw std::runtime_error("cannot make it"); };
    }
  };
  TFormFailing* form = nullptr;
  Application->CreateForm(form);
  // CreateForm returns normally once the box is answered. The failed handler costs the program
  // neither the form nor its place as main form.
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Application->MainForm(), form);
  const std::vector<desk::Dialog> boxes = TakeDialogs();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes.front().texts, std::vector<std::string>{"cannot make it"});
}

// --- Bad input --------------------------------------------------------------

TEST_F(Forms, BadCallsGetAClearErrorAndChangeNothing) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  TListBox* list = new TListBox(form, form);
  for (const char* text : {"a", "b", "c"}) list->Items.Add(text);
  // The valid values set here are read back at the end, to show that the failed calls left them as
  // they were.
  list->SetItemIndex(1);
  TCheckListBox* checks = new TCheckListBox(form, form);
  checks->Items.Add("only");
  TEdit* edit = new TEdit(form, form);
  edit->SetMaxLength(4);
  TPageControl* pages = new TPageControl(form, form);
  TPageControl* other_pages = new TPageControl(form, form);
  TTabSheet* foreign = new TTabSheet(form, other_pages);
  TButton* button = new TButton(form, form);
  button->SetBounds(8, 8, 75, 25);

  struct Case {
    const char* name;
    std::function<void()> call;
    // Compared with the dynamic type of what was caught, so the match is exact: a class derived
    // from the expected one would fail the case.
    const std::type_info& error;
  };
  // The values sit just past the limits. The frame takes 8 pixels of width, so a form 7 wide has
  // no room for it. With three lines the last index is 2, so 3 is the first one out of range. As a
  // selection -1 is valid and -2 is not, but as a line or tick -1 is an error too.
  const Case cases[] = {
      {"negative control size", [&] { button->SetBounds(0, 0, -1, 10); },
       typeid(std::invalid_argument)},
      {"form smaller than its frame", [&] { form->SetBounds(0, 0, 7, 40); },
       typeid(std::invalid_argument)},
      {"negative MaxLength", [&] { edit->SetMaxLength(-1); }, typeid(std::invalid_argument)},
      {"line past the end", [&] { (void)list->Items[3]; }, typeid(std::out_of_range)},
      {"negative line", [&] { (void)list->Items[-1]; }, typeid(std::out_of_range)},
      {"selection past the end", [&] { list->SetItemIndex(3); }, typeid(std::out_of_range)},
      {"selection below -1", [&] { list->SetItemIndex(-2); }, typeid(std::out_of_range)},
      {"tick past the end", [&] { (void)checks->Checked(1); }, typeid(std::out_of_range)},
      {"tick set at -1", [&] { checks->SetChecked(-1, true); }, typeid(std::out_of_range)},
      {"control on a page control", [&] { new TButton(form, pages); },
       typeid(std::invalid_argument)},
      {"another control's page", [&] { pages->SetActivePage(foreign); },
       typeid(std::invalid_argument)},
      {"no page", [&] { pages->SetActivePage(nullptr); }, typeid(std::invalid_argument)},
      {"a second application", [] { TApplication second; }, typeid(std::logic_error)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
      EXPECT_EQ(typeid(error), c.error) << error.what();
    }
  }
  EXPECT_EQ(button->Width(), 75);
  EXPECT_EQ(edit->MaxLength(), 4);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_FALSE(checks->Checked(0));
  // The button refused by the page control must not stay behind as its child.
  EXPECT_EQ(pages->children(), 0);
  // The attempt to make a second application must neither replace the global pointer nor clear it
  // as it fails.
  EXPECT_EQ(Application, application.get());
}

TEST(FormsWithoutDisplay, InitializeReportsAMissingDisplay) {
  // Once a display is open in this process, a changed variable would no longer be looked at, so
  // the failure could not be provoked.
  if (fl_display) GTEST_SKIP() << "this process has a display open already";
  const char* display = std::getenv("DISPLAY");
  // Copied, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = display ? display : "";
  setenv("DISPLAY", ":4095", 1);
  {
    TApplication application;
    EXPECT_THROW(Application->Initialize(), std::runtime_error);
  }
  // A variable that was not set is removed again rather than left empty, since the fixtures test
  // whether it exists.
  if (display) {
    setenv("DISPLAY", saved.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

}  // namespace
