// A demo window built with the forms layer, to look at by eye:
//   scripts/with-display.sh build/tests/forms/forms_demo
//
// Correct output: a grey window titled "Forms demo" with three panels stacked
// from the top: a header reading "Forms layer" in large bold type, a middle
// panel holding a page control, and a strip at the bottom with the buttons
// "Message", "Fail" and "Close". The page control shows its first page,
// "Numbers": a label and a white list whose fixed-pitch lines line up the
// padded numbers in columns, the third line selected in navy. Its second page,
// "Options", holds a list of lines each with a tick box (the second ticked),
// two framed group boxes with their captions set into the frame, each
// around an edit (the second one greyed out, disabled), and two check boxes.
// "Message" opens a box with one "OK" button; "Fail" throws from its handler,
// which shows the error box and leaves the window working; "Close", the close
// box and nothing else (not Escape) end the demo. The keyboard works it too:
// Tab and Shift+Tab move a dotted focus box through the buttons, the tabs, the
// page's list (on its selected line, or on its first while none is) and its
// enabled controls; Enter, or Space as it comes up, presses a button; arrows
// move in a list, and Left and Right on the tabs (Ctrl+Tab anywhere on the
// pages) turn the page.
#include <stdexcept>
#include <string>

#include "forms/forms.h"
#include "rtl/format.h"

using namespace forms;

class TFormDemo : public TForm {
 public:
  TPanel* PanelHeader;
  TPanel* PanelPages;
  TPageControl* PageControl1;
  TTabSheet* TabSheetNumbers;
  TLabel* LabelNumbers;
  TListBox* ListBoxNumbers;
  TTabSheet* TabSheetOptions;
  TCheckListBox* CheckListBoxOptions;
  TGroupBox* GroupBoxName;
  TEdit* EditName;
  TGroupBox* GroupBoxCode;
  TEdit* EditCode;
  TCheckBox* CheckBoxFast;
  TCheckBox* CheckBoxQuiet;
  TPanel* PanelButtons;
  TButton* ButtonMessage;
  TButton* ButtonFail;
  TButton* ButtonClose;

  TFormDemo() {
    SetCaption("Forms demo");
    SetName("FormsDemo");
    SetBounds(200, 100, 408, 362);

    PanelHeader = new TPanel(this, this);
    PanelHeader->SetBounds(0, 0, 400, 41);
    PanelHeader->SetAlign(alTop);
    PanelHeader->SetCaption("Forms layer");
    PanelHeader->SetFont({.Name = "MS Sans Serif", .Height = 19, .Bold = true});

    PanelPages = new TPanel(this, this);
    PanelPages->SetBounds(0, 41, 400, 254);
    PanelPages->SetAlign(alTop);

    PageControl1 = new TPageControl(this, PanelPages);
    PageControl1->SetBounds(8, 8, 384, 238);

    TabSheetNumbers = new TTabSheet(this, PageControl1);
    TabSheetNumbers->SetCaption("Numbers");

    LabelNumbers = new TLabel(this, TabSheetNumbers);
    LabelNumbers->SetBounds(8, 8, 120, 13);
    LabelNumbers->SetCaption("Pick a line:");

    ListBoxNumbers = new TListBox(this, TabSheetNumbers);
    ListBoxNumbers->SetBounds(8, 24, 300, 178);
    ListBoxNumbers->SetFont({.Name = "Courier", .Height = 13});
    for (int i = 0; i < 6; ++i) {
      const int size = 8 << (2 * i);
      ListBoxNumbers->Items.Add(rtl::Format("line %3d: %7d x%3d", i, size, i * 8));
    }
    ListBoxNumbers->SetItemIndex(2);

    TabSheetOptions = new TTabSheet(this, PageControl1);
    TabSheetOptions->SetCaption("Options");

    CheckListBoxOptions = new TCheckListBox(this, TabSheetOptions);
    CheckListBoxOptions->SetBounds(8, 8, 169, 194);
    for (const char* text : {"first option", "second option", "third option", "@bold stays plain"}) {
      CheckListBoxOptions->Items.Add(text);
    }
    CheckListBoxOptions->SetChecked(1, true);
    CheckListBoxOptions->OnClickCheck = [this](TObject*) { OptionToggled(); };

    GroupBoxName = new TGroupBox(this, TabSheetOptions);
    GroupBoxName->SetBounds(184, 8, 89, 43);
    GroupBoxName->SetCaption(" Name: ");
    EditName = new TEdit(this, GroupBoxName);
    EditName->SetBounds(8, 16, 73, 21);
    EditName->SetText("demo");
    EditName->SetMaxLength(8);

    GroupBoxCode = new TGroupBox(this, TabSheetOptions);
    GroupBoxCode->SetBounds(280, 8, 89, 43);
    GroupBoxCode->SetCaption(" Code: ");
    EditCode = new TEdit(this, GroupBoxCode);
    EditCode->SetBounds(8, 16, 41, 21);
    EditCode->SetText("42");
    EditCode->SetEnabled(false);

    CheckBoxFast = new TCheckBox(this, TabSheetOptions);
    CheckBoxFast->SetBounds(184, 64, 97, 17);
    CheckBoxFast->SetCaption("fast");
    CheckBoxFast->SetChecked(true);
    CheckBoxQuiet = new TCheckBox(this, TabSheetOptions);
    CheckBoxQuiet->SetBounds(184, 88, 97, 17);
    CheckBoxQuiet->SetCaption("quiet");

    PanelButtons = new TPanel(this, this);
    PanelButtons->SetBounds(0, 295, 400, 40);
    PanelButtons->SetAlign(alTop);

    ButtonMessage = new TButton(this, PanelButtons);
    ButtonMessage->SetBounds(8, 8, 75, 25);
    ButtonMessage->SetCaption("Message");
    ButtonMessage->OnClick = [](TObject*) { ShowMessage("Hello from the forms layer (100% plain text)"); };
    ButtonFail = new TButton(this, PanelButtons);
    ButtonFail->SetBounds(88, 8, 75, 25);
    ButtonFail->SetCaption("Fail");
    ButtonFail->OnClick = [](TObject*) { throw std::runtime_error("the Fail button always fails"); };
    ButtonClose = new TButton(this, PanelButtons);
    ButtonClose->SetBounds(168, 8, 75, 25);
    ButtonClose->SetCaption("Close");
    ButtonClose->OnClick = [this](TObject*) { Close(); };
  }

 private:
  void OptionToggled() {
    const int index = CheckListBoxOptions->ItemIndex();
    if (index == 0) EditCode->SetEnabled(CheckListBoxOptions->Checked(0));
  }
};

TFormDemo* FormDemo = nullptr;

int main(int argc, char** argv) {
  TApplication application;
  Application->Initialize();
  Application->CreateForm(FormDemo);
  // With "--options" the second page is in front, to look at it too.
  if (argc > 1 && std::string(argv[1]) == "--options") {
    FormDemo->PageControl1->SetActivePage(FormDemo->TabSheetOptions);
  }
  Application->Run();
}
