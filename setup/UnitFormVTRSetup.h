// UnitFormVTRSetup: the setup window, the program's first and main window.
//
// It owns the toolkit console for the program's whole life: its creation
// installs the error handler, creates the console (closed), lists the modes
// the console reports and ticks "windowed output". The user picks a mode,
// ticks options (each tick is sent at once) and presses Start, which opens
// the console, creates the surface the animation draws into and runs the
// animation in FormMain. Closing the window ends the program and destroys
// the console.
#pragma once

#include <cstdint>
#include <string>

#include "forms/forms.h"

class TFormVTRSetup : public forms::TForm {
 public:
  TFormVTRSetup();

  forms::TPanel* Panel1;
  forms::TButton* Button1;
  forms::TButton* Button2;
  forms::TPanel* Panel2;
  forms::TPanel* Panel3;
  forms::TPageControl* PageControl1;
  forms::TTabSheet* TabSheet7;
  forms::TLabel* Label8;
  forms::TListBox* ListBoxConsoleModes;
  forms::TTabSheet* TabSheet5;
  forms::TLabel* Label1;
  forms::TCheckListBox* CheckListBoxConsoleOptions;
  forms::TGroupBox* GroupBoxDefaultWidth;
  forms::TEdit* EditDefaultWidth;
  forms::TGroupBox* GroupBoxDefaultHeight;
  forms::TEdit* EditDefaultHeight;
  forms::TGroupBox* GroupBoxDefaultBits;
  forms::TEdit* EditDefaultBits;
  forms::TGroupBox* GroupBoxFrequency;
  forms::TEdit* EditFrequency;

  // The program's one copy of the toolkit handles and of the current frame.
  // The frame loop reads Console and Surface and writes the frame fields.
  std::uint32_t PixelFormat = 0;
  std::uint32_t Surface = 0;
  std::uint32_t Console = 0;
  std::uint32_t* FramePixels = nullptr;
  std::int32_t FrameWidth = 0;
  std::int32_t FrameHeight = 0;

  void FormCreate(forms::TObject* Sender);
  void FormDestroy(forms::TObject* Sender);
  void Button1Click(forms::TObject* Sender);
  void Button2Click(forms::TObject* Sender);
  void CheckListBoxConsoleOptionsClickCheck(forms::TObject* Sender);
  void InitConsole();
  void FillModeList();
  std::string ModeSizeText(std::uint32_t mode);
  std::string ModeColorText(std::uint32_t mode);
  void CheckDefaultOptions();
  void ApplyOption(std::int32_t index);
  // The text ApplyOption sends for the option at index: its line, and for a
  // value option one space and its edit's text.
  std::string OptionText(std::int32_t index) const;
  // False when the console did not open: the toolkit has reported why.
  bool OpenConsole();
  void DoneConsole();

 private:
  // True from the moment Start begins until FormMain's RunBalls returns.
  bool InStart = false;

  // The edit whose text follows the option text when it is sent; null for
  // an option that carries no value.
  forms::TEdit* ValueEdit(const std::string& option) const;
  // Destroys the surface and the format of the last Start, if any.
  void ReleaseSurface();
};

extern TFormVTRSetup* FormVTRSetup;

// The toolkit's error handler: the toolkit's own report, then a modal box
// asking the user to shut down.
void ToolkitErrorHandler(std::uint32_t error);
