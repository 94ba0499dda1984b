// VTRSetupTest: sets up the pixel toolkit's console and drives it with the
// "Ball madness" animation.
//
// The setup window is created first, which makes it the main window: closing
// it, by "Exit" or by its close box, ends the program. Its creation installs
// the toolkit's error handler, creates the console and lists its modes. The
// animation window is created next and stays hidden until Start.
//
// The console's window belongs to the toolkit's own display connection; the
// message loop watches the toolkit's event source too, so that the console
// is repainted, answers the window manager and takes its close box while
// the program waits between runs.
#include <cstdio>
#include <exception>

#include "UnitFormMain.h"
#include "UnitFormVTRSetup.h"
#include "Unit_Vistrel.h"
#include "forms/forms.h"

int main() {
  try {
    forms::TApplication application;
    forms::Application->Initialize();
    forms::Application->CreateForm(FormVTRSetup);
    forms::Application->CreateForm(FormMain);
    if (const int32_t events = EventFd(); events >= 0)
      forms::Application->WatchDescriptor(events, [] { HandleEvents(); });
    forms::Application->Run();
  } catch (const std::exception& error) {
    // Nothing to show a box on (no display, say): say why on stderr.
    std::fprintf(stderr, "VTRSetupTest: %s\n", error.what());
    return 1;
  }
  return 0;
}
