#include "UnitFormMain.h"

#include <algorithm>
#include <cstdint>

#include "UnitFormVTRSetup.h"
#include "Unit_Vistrel.h"
#include "rtl/checked.h"
#include "rtl/random.h"

TFormMain* FormMain = nullptr;

namespace {

// Runs an action when the scope that holds it is left, by its end or by an
// error thrown through it.
template <class Action>
class TScopeExit {
 public:
  explicit TScopeExit(Action action) : action_(action) {}
  ~TScopeExit() { action_(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  Action action_;
};

}  // namespace

TFormMain::TFormMain() {
  SetBounds(304, 126, 478, 477);
  SetCaption("Corvane Vistrel Tester");
  SetColor(forms::clBtnFace);
  SetFont({.Name = "MS Sans Serif", .Height = -11});
  OnShow = [this](forms::TObject* Sender) { FormShow(Sender); };
  OnClose = [this](forms::TObject* Sender, forms::TCloseAction& Action) {
    FormClose(Sender, Action);
  };

  PageControl1 = new forms::TPageControl(this, this);
  PageControl1->SetBounds(0, 0, 470, 450);
  PageControl1->SetAlign(forms::alClient);
  PageControl1->SetTabOrder(0);

  TabSheet4 = new forms::TTabSheet(this, PageControl1);
  TabSheet4->SetCaption("Ball madness");
  PageControl1->SetActivePage(TabSheet4);

  CheckBoxClear = new forms::TCheckBox(this, TabSheet4);
  CheckBoxClear->SetBounds(8, 8, 97, 17);
  CheckBoxClear->SetCaption("clear");
  CheckBoxClear->SetChecked(true);
  CheckBoxClear->SetTabOrder(1);

  CheckBoxFade = new forms::TCheckBox(this, TabSheet4);
  CheckBoxFade->SetBounds(8, 32, 97, 17);
  CheckBoxFade->SetCaption("fade");
  CheckBoxFade->SetTabOrder(0);
}

void TFormMain::RunBalls() {
  if (Running) {
    // A call during a run is the stop half of the toggle: the running loop
    // ends after its current frame and this call creates nothing.
    Running = false;
    return;
  }
  Running = true;
  // However the run ends, by its loop test or by an error thrown out of a
  // frame (an overflow in the frame's arithmetic), its balls and fader are
  // destroyed and Running is cleared, so that the next Start begins afresh.
  const TScopeExit end_of_run([this] { DestroyRunObjects(); });
  rtl::Randomize();
  bool sized = false;  // set once the balls and the fader have the frame's size
  CreateRunObjects();
  while (Running) Frame(sized);
}

void TFormMain::StopBalls() { Running = false; }

void TFormMain::FormShow(forms::TObject*) { FormVTRSetup->Hide(); }

// The close action stays as the forms layer set it: FormMain is not the main
// form, so closing hides it and keeps it, check boxes and all.
void TFormMain::FormClose(forms::TObject*, forms::TCloseAction&) {
  StopBalls();
  FormVTRSetup->Show();
}

void TFormMain::CreateRunObjects() {
  for (auto& ball : Balls) ball = std::make_unique<TBallEffect>();
  Fader = std::make_unique<Tfader>();
}

void TFormMain::DestroyRunObjects() {
  for (auto& ball : Balls) ball.reset();
  Fader.reset();
  Running = false;
}

// One frame. The handles are read from the setup form at each use, and the
// frame's address and size are kept there, not here.
void TFormMain::Frame(bool& sized) {
  LockFrame();
  try {
    DrawFrame(sized);
  } catch (...) {
    // An error that ends the run in mid-frame leaves the surface unlocked.
    SurfaceUnlock(FormVTRSetup->Surface);
    throw;
  }
  ShowFrame();
  // The only place where window messages are handled during a run: the check
  // boxes, the close box, painting. It never waits for a message.
  forms::Application->ProcessMessages();
  PollKey();
}

// The address may differ from frame to frame and may be null; the size is
// read after the lock, every frame.
void TFormMain::LockFrame() {
  FormVTRSetup->FramePixels = SurfaceLock(FormVTRSetup->Surface);
  for (auto& ball : Balls) ball->Pixels = FormVTRSetup->FramePixels;
  Fader->Pixels = FormVTRSetup->FramePixels;
  FormVTRSetup->FrameWidth = SurfaceWidth(FormVTRSetup->Surface);
  FormVTRSetup->FrameHeight = SurfaceHeight(FormVTRSetup->Surface);
}

// With no pixels (a failed lock) the balls still move but nothing is
// written.
void TFormMain::DrawFrame(bool& sized) {
  if (!sized) {
    SizeRun();
    sized = true;
  }
  if (CheckBoxClear->Checked() && FormVTRSetup->FramePixels) {
    for (auto& ball : Balls) ball->Erase();
  }
  // Each move ends by drawing the ball, so where balls share a pixel the one
  // of highest index shows.
  for (auto& ball : Balls) ball->Move();
  if (CheckBoxFade->Checked() && FormVTRSetup->FramePixels) {
    // The fade reads the first and the last row but never writes them: black,
    // they act as its borders, so that a ball on either row does not show.
    BlackenBorderRows();
    Fader->Fade();
  }
}

// The balls and the fader take the size of the run's first frame and keep it
// for the whole run; each ball starts at its random place only then.
void TFormMain::SizeRun() {
  for (auto& ball : Balls) {
    ball->Width = FormVTRSetup->FrameWidth;
    ball->Height = FormVTRSetup->FrameHeight;
    ball->Reset();
  }
  Fader->Width = FormVTRSetup->FrameWidth;
  Fader->Height = FormVTRSetup->FrameHeight;
  Fader->Size = rtl::CheckedMul(FormVTRSetup->FrameWidth, FormVTRSetup->FrameHeight);
}

// On a surface of one row the first and the last row are the same.
void TFormMain::BlackenBorderRows() {
  const std::int32_t width = FormVTRSetup->FrameWidth;
  const std::int32_t height = FormVTRSetup->FrameHeight;
  if (height < 1 || width < 1) return;
  std::uint32_t* const pixels = FormVTRSetup->FramePixels;
  const std::int32_t last_row = rtl::CheckedMul(height - 1, width);
  std::fill_n(pixels, width, 0u);
  std::fill_n(pixels + last_row, width, 0u);
}

// The results are not tested: a failure reaches the user through the setup
// form's error handler and the loop goes on.
void TFormMain::ShowFrame() {
  SurfaceUnlock(FormVTRSetup->Surface);
  SurfaceCopy(FormVTRSetup->Surface, FormVTRSetup->Console);
  ConsoleUpdate(FormVTRSetup->Console);
}

// A key in the console ends the run: the frame in which it is seen has been
// shown; the console closes and the window hides, which brings the setup
// window back. The key itself is not read.
void TFormMain::PollKey() {
  if (ConsoleKey(FormVTRSetup->Console) == 0) return;
  StopBalls();
  ConsoleClose(FormVTRSetup->Console);
  Close();
}
