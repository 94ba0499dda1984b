// Keys on Windows: which key presses are repeats of a held key.
#include <FL/Fl.H>
#include <FL/x.H>

#include "keys.h"

namespace forms {

// Windows says it with every key message: nothing to watch.
void WatchKeys() {}

// Each key message carries the key's state before it (bit 30 of lParam): a
// press of a key that was down already, held or pressed while another window
// had the keyboard, is a repeat. FLTK hands on a key that types a character
// from its WM_CHAR, which carries the bit too.
bool KeyRepeats() {
  if (Fl::event() != FL_KEYBOARD) return false;
  switch (fl_msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
      return (fl_msg.lParam & (LPARAM{1} << 30)) != 0;
  }
  return false;
}

}  // namespace forms
