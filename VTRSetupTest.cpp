// VTRSetupTest: sets up the pixel toolkit's console and drives it with the
// "Ball madness" animation.
//
// The setup window is created first, which makes it the main window: closing
// it, by "Exit" or by its close box, ends the program. Its creation installs
// the toolkit's error handler, creates the console and lists its modes. The
// animation window is created next and stays hidden until Start.
#include <cstdio>
#include <exception>

#include "UnitFormMain.h"
#include "UnitFormVTRSetup.h"
#include "forms/forms.h"

int main() {
  try {
    forms::TApplication application;
    forms::Application->Initialize();
    forms::Application->CreateForm(FormVTRSetup);
    forms::Application->CreateForm(FormMain);
    forms::Application->Run();
  } catch (const std::exception& error) {
    // Nothing to show a box on (no display, say): say why on stderr.
    std::fprintf(stderr, "VTRSetupTest: %s\n", error.what());
    return 1;
  }
  return 0;
}
