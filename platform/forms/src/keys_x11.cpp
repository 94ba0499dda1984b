// Keys on X11: which key presses are repeats of a held key.
#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/XKBlib.h>

#include <cstring>

#include "keys.h"

namespace forms {
namespace {

// The keys down, one bit per key code as X gives them, kept from the events
// as they come: X tells the keys down whenever the pointer or the focus
// comes into one of the windows (KeymapNotify), and every press and release
// while it is there.
char keys_down[32];
bool press_repeats = false;  // the last press came while its key was down

bool IsDown(unsigned code) { return (keys_down[code / 8] >> (code % 8)) & 1; }

void SetDown(unsigned code, bool down) {
  const char bit = static_cast<char>(1 << (code % 8));
  keys_down[code / 8] = static_cast<char>(down ? keys_down[code / 8] | bit : keys_down[code / 8] & ~bit);
}

// Sees each X event before FLTK does.
int Note(void* event, void*) {
  const XEvent& x = *static_cast<const XEvent*>(event);
  switch (x.type) {
    case KeymapNotify:
      std::memcpy(keys_down, x.xkeymap.key_vector, sizeof keys_down);
      break;
    case KeyPress:
      press_repeats = IsDown(x.xkey.keycode);
      SetDown(x.xkey.keycode, true);
      break;
    case KeyRelease:
      SetDown(x.xkey.keycode, false);
      break;
  }
  return 0;  // FLTK handles it as ever
}

}  // namespace

void WatchKeys() {
  // FLTK's connection lasts as long as the process, and so does the watch.
  static bool watching = false;
  if (watching) return;
  watching = true;
  // Otherwise X repeats a held key as a release and a press. FLTK joins the
  // two only when their time stamps agree, and they can be a millisecond
  // apart: Space would seem to come up between its repeats.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(fl_display, True, &supported);
  Fl::add_system_handler(Note, nullptr);
}

// Where X cannot leave out the releases of the repeats, FLTK hands a joined
// release and press on as a press while its X event is still the release.
bool KeyRepeats() {
  if (Fl::event() != FL_KEYBOARD) return false;
  return press_repeats || (fl_xevent && fl_xevent->type == KeyRelease);
}

}  // namespace forms
