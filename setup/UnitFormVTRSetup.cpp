#include "UnitFormVTRSetup.h"

#include "UnitFormMain.h"
#include "Unit_Vistrel.h"
#include "rtl/checked.h"
#include "rtl/format.h"

using namespace forms;

TFormVTRSetup* FormVTRSetup = nullptr;

namespace {

// The console options, in the order the list shows them. Four of them carry
// a value: the text of their edit follows them when they are sent.
struct TConsoleOption {
  const char* Text;
  TEdit* TFormVTRSetup::*Edit = nullptr;
};

const TConsoleOption kConsoleOptions[] = {
    {"default output"},
    {"windowed output"},
    {"fullscreen output"},
    {"default width", &TFormVTRSetup::EditDefaultWidth},
    {"default height", &TFormVTRSetup::EditDefaultHeight},
    {"default bits", &TFormVTRSetup::EditDefaultBits},
    {"resizable window"},
    {"fixed window"},
    {"windowed primary direct"},
    {"windowed primary secondary"},
    {"fullscreen primary direct"},
    {"fullscreen primary secondary"},
    {"center window"},
    {"default window position"},
    {"synchronized update"},
    {"unsynchronized update"},
    {"default nearest"},
    {"center nearest"},
    {"default stretch"},
    {"default cursor"},
    {"show cursor"},
    {"hide cursor"},
    {"frequency", &TFormVTRSetup::EditFrequency},
    {"enable key buffering"},
    {"disable key buffering"},
    {"enable blocking"},
    {"disable blocking"},
    {"enable logging"},
    {"disable logging"},
};

constexpr int kWindowedOutput = 1;

constexpr const char* kConsoleTitle = "Corvane example";

// The program's own pixel format: 32-bit direct colour, 0x00RRGGBB.
constexpr std::int32_t kFormatBits = 32;
constexpr std::uint32_t kRedMask = 0x00FF0000;
constexpr std::uint32_t kGreenMask = 0x0000FF00;
constexpr std::uint32_t kBlueMask = 0x000000FF;
constexpr std::uint32_t kAlphaMask = 0;

}  // namespace

TFormVTRSetup::TFormVTRSetup() {
  SetCaption("FormVTRSetup");
  SetBounds(327, 60, 497, 582);
  SetColor(clBtnFace);
  SetFont({.Name = "MS Sans Serif", .Height = 11, .Color = clWindowText});
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };

  // The panels stack from the top in the order they are built: Panel2,
  // Panel3, Panel1.
  Panel2 = new TPanel(this, this);
  Panel2->SetBounds(0, 0, 489, 49);
  Panel2->SetAlign(alTop);
  Panel2->SetCaption("Vistrel Setup");
  Panel2->SetFont({.Name = "MS Sans Serif", .Height = 19, .Bold = true});
  Panel2->SetTabOrder(1);

  Panel3 = new TPanel(this, this);
  Panel3->SetBounds(0, 49, 489, 464);
  Panel3->SetAlign(alTop);
  Panel3->SetCaption(" ");
  Panel3->SetTabOrder(2);

  PageControl1 = new TPageControl(this, Panel3);
  PageControl1->SetBounds(8, 8, 473, 449);
  PageControl1->SetTabOrder(0);

  TabSheet7 = new TTabSheet(this, PageControl1);
  TabSheet7->SetCaption("Console mode");

  Label8 = new TLabel(this, TabSheet7);
  Label8->SetBounds(8, 8, 102, 13);
  Label8->SetCaption("Select console mode:");

  ListBoxConsoleModes = new TListBox(this, TabSheet7);
  ListBoxConsoleModes->SetBounds(8, 24, 361, 393);
  ListBoxConsoleModes->SetFont({.Name = "Courier", .Height = 13});
  ListBoxConsoleModes->SetTabOrder(0);

  TabSheet5 = new TTabSheet(this, PageControl1);
  TabSheet5->SetCaption("Console Options");

  Label1 = new TLabel(this, TabSheet5);
  Label1->SetBounds(8, 8, 110, 13);
  Label1->SetCaption("Select console options:");

  CheckListBoxConsoleOptions = new TCheckListBox(this, TabSheet5);
  CheckListBoxConsoleOptions->SetBounds(8, 24, 169, 393);
  for (const TConsoleOption& option : kConsoleOptions)
    CheckListBoxConsoleOptions->Items.Add(option.Text);
  CheckListBoxConsoleOptions->OnClickCheck = [this](TObject* Sender) {
    CheckListBoxConsoleOptionsClickCheck(Sender);
  };
  CheckListBoxConsoleOptions->SetTabOrder(0);

  GroupBoxDefaultWidth = new TGroupBox(this, TabSheet5);
  GroupBoxDefaultWidth->SetBounds(184, 24, 89, 43);
  GroupBoxDefaultWidth->SetCaption(" Default Width: ");
  GroupBoxDefaultWidth->SetTabOrder(1);

  EditDefaultWidth = new TEdit(this, GroupBoxDefaultWidth);
  EditDefaultWidth->SetBounds(8, 16, 41, 21);
  EditDefaultWidth->SetText("320");
  EditDefaultWidth->SetMaxLength(4);
  EditDefaultWidth->SetEnabled(false);

  GroupBoxDefaultHeight = new TGroupBox(this, TabSheet5);
  GroupBoxDefaultHeight->SetBounds(280, 24, 89, 43);
  GroupBoxDefaultHeight->SetCaption(" Default Height: ");
  GroupBoxDefaultHeight->SetTabOrder(2);

  EditDefaultHeight = new TEdit(this, GroupBoxDefaultHeight);
  EditDefaultHeight->SetBounds(8, 16, 41, 21);
  EditDefaultHeight->SetText("200");
  EditDefaultHeight->SetMaxLength(4);
  EditDefaultHeight->SetEnabled(false);

  GroupBoxDefaultBits = new TGroupBox(this, TabSheet5);
  GroupBoxDefaultBits->SetBounds(376, 24, 81, 43);
  GroupBoxDefaultBits->SetCaption(" Default Bits: ");
  GroupBoxDefaultBits->SetTabOrder(3);

  EditDefaultBits = new TEdit(this, GroupBoxDefaultBits);
  EditDefaultBits->SetBounds(8, 16, 33, 21);
  EditDefaultBits->SetText("32");
  EditDefaultBits->SetMaxLength(3);
  EditDefaultBits->SetEnabled(false);

  GroupBoxFrequency = new TGroupBox(this, TabSheet5);
  GroupBoxFrequency->SetBounds(184, 72, 73, 43);
  GroupBoxFrequency->SetCaption(" Frequency: ");
  GroupBoxFrequency->SetTabOrder(4);

  EditFrequency = new TEdit(this, GroupBoxFrequency);
  EditFrequency->SetBounds(8, 16, 41, 21);
  EditFrequency->SetText("10");
  EditFrequency->SetMaxLength(5);
  EditFrequency->SetEnabled(false);

  Panel1 = new TPanel(this, this);
  Panel1->SetBounds(0, 513, 489, 42);
  Panel1->SetAlign(alTop);
  Panel1->SetCaption(" ");
  Panel1->SetTabOrder(0);

  Button1 = new TButton(this, Panel1);
  Button1->SetBounds(8, 8, 75, 25);
  Button1->SetCaption("Start");
  Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
  Button1->SetTabOrder(0);

  Button2 = new TButton(this, Panel1);
  Button2->SetBounds(88, 8, 75, 25);
  Button2->SetCaption("Exit");
  Button2->OnClick = [this](TObject* Sender) { Button2Click(Sender); };
  Button2->SetTabOrder(1);
}

void TFormVTRSetup::FormCreate(TObject*) { InitConsole(); }

void TFormVTRSetup::FormDestroy(TObject*) {
  DoneConsole();
  // The last Start's surface and format die with the form too.
  ReleaseSurface();
}

void TFormVTRSetup::Button1Click(TObject*) {
  // FormMain's OnClose shows this window again from inside the frame loop's
  // message handling, so a click on Start queued there arrives while that
  // run's RunBalls has not returned. Going on would replace the surface
  // under the run's last frame and begin a second loop over the same balls
  // and fader: such a Start is refused.
  if (InStart) return;
  InStart = true;
  struct EndOfStart {
    bool& in_start;
    ~EndOfStart() { in_start = false; }
  } end_of_start{InStart};

  // A run without a console would have every call of every frame report
  // its own error, two boxes each: the failed open has been reported once,
  // through the handler, and the setup window stays.
  if (!OpenConsole()) return;
  FormMain->Show();
  FormMain->RunBalls();
}

void TFormVTRSetup::Button2Click(TObject*) { Close(); }

void TFormVTRSetup::CheckListBoxConsoleOptionsClickCheck(TObject*) {
  // The user's click on a box selects its line first, and Space toggles the
  // selected line: the selected line is the one toggled.
  const int k = CheckListBoxConsoleOptions->ItemIndex();
  const bool ticked = CheckListBoxConsoleOptions->Checked(k);
  if (TEdit* edit = ValueEdit(CheckListBoxConsoleOptions->Items[k])) edit->SetEnabled(ticked);
  // An option once sent is not taken back: unticking sends nothing.
  if (ticked) ApplyOption(k);
}

void TFormVTRSetup::InitConsole() {
  SetErrorHandler(ToolkitErrorHandler);
  Console = ConsoleCreate();
  FillModeList();
  CheckDefaultOptions();
}

void TFormVTRSetup::FillModeList() {
  ListBoxConsoleModes->Items.Clear();
  for (std::int32_t i = 0;; i = rtl::CheckedAdd(i, 1)) {
    const std::uint32_t mode = ConsoleMode(Console, i);
    if (ModeValid(mode) == 0) break;
    // Named first, so that the toolkit is asked in reading order: the size,
    // then the colours (a call's arguments have no order of evaluation).
    const std::string size = ModeSizeText(mode);
    const std::string colors = ModeColorText(mode);
    ListBoxConsoleModes->Items.Add(
        rtl::Format("mode %3d: %s %s", i, size.c_str(), colors.c_str()));
  }
}

std::string TFormVTRSetup::ModeSizeText(std::uint32_t mode) {
  const std::int32_t width = ModeWidth(mode);
  const std::int32_t height = ModeHeight(mode);
  return rtl::Format("%4d x %4d x", width, height);
}

std::string TFormVTRSetup::ModeColorText(std::uint32_t mode) {
  return rtl::Format("%3d bit colors", FormatBits(ModeFormat(mode)));
}

// A tick set from code sends nothing: the option reaches the console at
// Start.
void TFormVTRSetup::CheckDefaultOptions() {
  CheckListBoxConsoleOptions->SetChecked(kWindowedOutput, true);
}

void TFormVTRSetup::ApplyOption(std::int32_t index) {
  if (Console == 0) return;
  ConsoleOption(Console, OptionText(index).c_str());
}

std::string TFormVTRSetup::OptionText(std::int32_t index) const {
  std::string text = CheckListBoxConsoleOptions->Items[index];
  // The edit's text goes as it is, untrimmed and unchecked: the toolkit
  // judges the value. (Appended in two steps: g++ 12 at -O3 takes the
  // temporary of " " + Text() for an overlapping copy and warns.)
  if (const TEdit* edit = ValueEdit(text)) text.append(" ").append(edit->Text());
  return text;
}

bool TFormVTRSetup::OpenConsole() {
  // The previous Start's run is over (a Start during a run is refused), so
  // nothing draws into its surface any more: release it before replacing it.
  ReleaseSurface();
  PixelFormat = FormatCreateDirect(kFormatBits, kRedMask, kGreenMask, kBlueMask, kAlphaMask);
  for (std::int32_t index = 0; index < CheckListBoxConsoleOptions->Items.Count(); ++index) {
    if (CheckListBoxConsoleOptions->Checked(index)) ApplyOption(index);
  }
  const int mode_index = ListBoxConsoleModes->ItemIndex();
  const std::int32_t opened =
      mode_index == -1
          ? ConsoleOpenFormat(Console, kConsoleTitle, PixelFormat, 0)
          : ConsoleOpenMode(Console, kConsoleTitle, ConsoleMode(Console, mode_index), 0);
  if (opened == 0) return false;
  // The surface always takes the program's format, whatever the mode's.
  const std::int32_t width = ConsoleWidth(Console);
  const std::int32_t height = ConsoleHeight(Console);
  Surface = SurfaceCreate(width, height, PixelFormat);
  return true;
}

void TFormVTRSetup::DoneConsole() {
  if (Console == 0) return;
  ConsoleDestroy(Console);
  Console = 0;
}

TEdit* TFormVTRSetup::ValueEdit(const std::string& option) const {
  for (const TConsoleOption& known : kConsoleOptions) {
    if (option == known.Text) return known.Edit ? this->*known.Edit : nullptr;
  }
  return nullptr;
}

void TFormVTRSetup::ReleaseSurface() {
  if (Surface != 0) SurfaceDestroy(Surface);
  if (PixelFormat != 0) FormatDestroy(PixelFormat);
  Surface = 0;
  PixelFormat = 0;
}

void ToolkitErrorHandler(std::uint32_t error) {
  ErrorReport(error);
  ShowMessage("please shutdown vtr");
}
