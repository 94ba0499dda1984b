// Asking the display's OpenGL what it is, without loading it into the
// program, and knowing without asking where it can only draw in software.
//
// Loading a GL driver stays in the process for good: a software one maps
// some 50 MB and starts a thread per core even when no context is made. So
// the question is asked where the driver cannot stay (a child process), and
// only the answer comes back. Even there it costs some 60 ms and 60 MB
// (libGL, the driver and LLVM loaded in the child): where no GPU can be
// reached at all, it is not asked.
#pragma once

#include <memory>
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

// Whether OpenGL on SDL's X11 display could draw on a GPU: what was found
// that could give it one (a device node, an extension of the X server), or
// nothing, and then any GL there draws in software.
struct GpuAccess {
  bool possible = true;
  std::string found;  // what makes it possible, or what was looked at when not
};

// Looks, without loading GL, for anything through which OpenGL on SDL's
// X11 display could reach a GPU; possible when it cannot tell. A look at
// /dev and a question or two to the X server: about a millisecond.
GpuAccess gpu_access();

// The GL probe under way in a child process, watched while it runs (on
// X11 by a thread of its own): the child is reaped as soon as it has
// answered, and ended when its time is up (a few seconds from its start)
// or when the question is destroyed first. Nothing of it outlives the
// question, not even a zombie.
class GlQuestion {
 public:
  virtual ~GlQuestion() = default;
  // The answer, waiting for it if it has not come: unknown, with why, when
  // the child failed or its time ran out.
  virtual GlProbe answer() = 0;
  // True once the answer is in, so that answer() would not wait.
  virtual bool answered() = 0;
};

// Starts asking what OpenGL on SDL's X11 display is; the answer can be
// taken later, while the program does other things. Asked only while
// SDL's video runs on X11.
std::unique_ptr<GlQuestion> ask_gl();

}  // namespace vtr::display
