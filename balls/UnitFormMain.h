// UnitFormMain: the animation window "Ball madness" and its frame loop.
//
// Start (in the setup window) opens the console, shows FormMain and calls
// RunBalls, which runs the whole animation inside that click: every frame it
// locks the setup window's surface, erases and moves the balls, fades the
// frame, copies it to the console, lets the windows handle their pending
// messages and polls the console for a key. A key in the console, or the
// window's close box, ends the run and brings the setup window back.
#pragma once

#include <array>
#include <memory>

#include "Unit_TBallEffect.h"
#include "Unit_Tfader.h"
#include "forms/forms.h"

inline constexpr int BallCount = 1000;

class TFormMain : public forms::TForm {
 public:
  TFormMain();

  forms::TPageControl* PageControl1;
  forms::TTabSheet* TabSheet4;
  forms::TCheckBox* CheckBoxFade;   // read once a frame
  forms::TCheckBox* CheckBoxClear;  // read once a frame

  // The objects of the run in progress; empty between runs.
  std::array<std::unique_ptr<TBallEffect>, BallCount> Balls;
  std::unique_ptr<Tfader> Fader;
  bool Running = false;  // the loop goes on while this is set

  // Runs the animation until a key, the close box or StopBalls ends it, and
  // returns once the run's balls and fader are gone. Called during a run it
  // only stops that run.
  void RunBalls();
  // Ends the run after its current frame.
  void StopBalls();

  void FormShow(forms::TObject* Sender);
  void FormClose(forms::TObject* Sender, forms::TCloseAction& Action);

 private:
  void CreateRunObjects();
  void DestroyRunObjects();
  void Frame(bool& sized);
  void LockFrame();
  void DrawFrame(bool& sized);
  void SizeRun();
  void BlackenBorderRows();
  void ShowFrame();
  void PollKey();
};

extern TFormMain* FormMain;
