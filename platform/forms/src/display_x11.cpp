// The X display, opened by the forms layer itself so that a missing one is
// an error the program reports, with error handlers that keep the program
// going through the failures a desktop throws at it.
#include <FL/Fl.H>
#include <FL/x.H>

#include <unistd.h>

#include <cstdio>
#include <set>
#include <stdexcept>
#include <utility>

#include "display.h"
#include "rtl/program.h"

namespace forms {
namespace {

// A protocol error is one request that failed, often through no fault of
// the program (a window that another client destroyed, a window manager
// that went away): it is said once per kind of error and request, and the
// program goes on. Xlib's own handler would end the process.
int ReportXError(Display* display, XErrorEvent* error) {
  static std::set<std::pair<int, int>> said;
  if (!said.insert({error->error_code, error->request_code}).second) return 0;
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "%s: X error \"%s\" on request %d.%d (resource 0x%lx), ignored\n",
               rtl::ProgramName().c_str(), text, error->request_code, error->minor_code,
               error->resourceid);
  return 0;
}

// A connection to an X server that has gone cannot be used again, and
// Xlib ends the process once this returns. Exiting here, without exit's
// handlers and destructors, keeps libraries from cleaning up through the
// dead connection (and from exiting a second time from inside exit).
[[noreturn]] int ExitOnLostServer(Display* display) {
  std::fprintf(stderr, "%s: lost the connection to the X server %s; exiting\n",
               rtl::ProgramName().c_str(), DisplayString(display));
  _exit(1);
}

}  // namespace

void OpenDisplay() {
  if (fl_display) return;
  // FLTK ends the process when it cannot open the display; open it here so
  // that the program gets an error it can report instead.
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("cannot open the X display");
  fl_open_display(display);
  // FLTK's own start-up, skipped by handing it a display, would have
  // installed a non-fatal handler; Xlib's default exits on any error.
  XSetErrorHandler(ReportXError);
  XSetIOErrorHandler(ExitOnLostServer);
}

}  // namespace forms
