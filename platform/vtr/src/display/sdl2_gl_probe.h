// Asking the display's OpenGL what it is, without loading it into the
// program.
//
// Loading a GL driver stays in the process for good: a software one maps
// some 50 MB and starts a thread per core even when no context is made. So
// the question is asked where the driver cannot stay (a child process), and
// only the answer comes back.
#pragma once

#include <string>

namespace vtr::display {

struct GlProbe {
  enum class Found {
    unknown,  // the question could not be asked or answered; text says why
    none,     // no GL library, or no GL on the display
    unnamed,  // a GL that does not name its renderer: a vendor's driver
    named,    // a GL that names its renderer; text is the name
  };
  Found found = Found::unknown;
  std::string text;
};

// What OpenGL on SDL's X11 display is. Returns within a few seconds, and
// leaves nothing of the driver in this process. Asked only while SDL's
// video runs on X11.
GlProbe probe_gl();

}  // namespace vtr::display
