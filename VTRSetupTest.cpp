// VTRSetupTest: sets up the pixel toolkit's console and drives it with the
// "Ball madness" animation.
//
// The setup window is created first, which makes it the main window: closing
// it, by "Exit" or by its close box, ends the program. Its creation installs
// the toolkit's error handler, creates the console and lists its modes. The
// animation window is created next and stays hidden until Start.
//
// The console's window is the toolkit's own, and the message loop serves it
// too, so that it is repainted, answers the window system and takes its
// close box while the program waits between runs: where the toolkit has an
// event source to watch (its own display connection, on X11) the loop
// watches it; where it has none (Windows, where the console's messages come
// through the program's own message queue) the loop lets the toolkit handle
// its events after each pass.
#include <exception>

#include "UnitFormMain.h"
#include "UnitFormVTRSetup.h"
#include "Unit_Vistrel.h"
#include "forms/forms.h"
#include "rtl/program.h"

int main() {
  try {
    forms::TApplication application;
    forms::Application->Initialize();
    forms::Application->CreateForm(FormVTRSetup);
    forms::Application->CreateForm(FormMain);
    if (const int32_t events = EventFd(); events >= 0)
      forms::Application->WatchDescriptor(events, [] { HandleEvents(); });
    else
      forms::Application->AfterEachPass([] { HandleEvents(); });
    forms::Application->Run();
  } catch (const std::exception& error) {
    // Nothing to show a form's box on (no display, say).
    rtl::ReportFatalError(error.what());
    return 1;
  }
  return 0;
}
