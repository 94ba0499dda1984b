// How the secondary path draws, from what the machine has.
//
// Where OpenGL draws in software (llvmpipe, softpipe, swrast: virtual
// machines, remote X, CI, machines without a GL driver) SDL's OpenGL
// renderer costs several times what the X server needs to show a frame,
// about 100 MB and a thread per core. There the console draws in software
// into the window's own pixels, with SDL's nearest-pixel blit where it
// scales: what SDL's software renderer does, less the copy of each frame
// from its texture into the window. On a GPU SDL's accelerated renderer
// draws a texture. Where no GPU can be reached at all (no device node for
// one, nothing on the X server that lends one) OpenGL can only be a
// software one, and is not asked. SDL_RENDER_DRIVER, when set, wins: SDL's
// renderer of that name draws a texture.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "display/sdl2_gl_probe.h"

namespace vtr::display {

struct RendererChoice {
  bool software = false;  // draw in software into the window's pixels; else SDL's renderer
  std::string reason;     // why, for the log
};

// What the choice is made from: this machine's (SDL, its hints, /dev, the X
// server and the GL probe) or, in tests, a table's.
class MachineFacts {
 public:
  virtual ~MachineFacts() = default;
  virtual std::string video_driver() = 0;   // SDL's current one; "" when none runs
  virtual std::string render_driver() = 0;  // SDL_RENDER_DRIVER; "" when unset
  virtual GpuAccess gpu_access() = 0;
  virtual std::unique_ptr<GlQuestion> ask_gl() = 0;
};

// Decides once per process what the machine calls for, asking OpenGL (a
// child process, some 60 ms) only where a GPU can be reached, and then
// ahead of time: from the creation of a console (the program creates one
// long before it opens it) to its opening.
class RendererChooser {
 public:
  explicit RendererChooser(MachineFacts& facts) : facts_(facts) {}

  // As a console is created: decides now when that needs no OpenGL, else
  // starts the GL probe. Nothing when the choice is known or does not
  // depend on the machine (SDL_RENDER_DRIVER set, video not on X11).
  void prepare();
  // As a console opens on the secondary path: the choice, waiting for the
  // probe when its answer has not come (no longer than the probe's time).
  RendererChoice choose();
  // When no console is left: a probe under way is ended, and its child
  // reaped; an answer that has come is kept.
  void settle();

 private:
  MachineFacts& facts_;
  std::optional<RendererChoice> machine_;  // once decided
  std::unique_ptr<GlQuestion> question_;   // the probe under way
};

// The process's chooser, on this machine's facts.
RendererChooser& renderer_chooser();

// True when SDL's renderer waits for the retrace at each present itself;
// elsewhere "synchronized update" paces with a clock.
bool renderer_waits_for_retrace(const SDL_RendererInfo& info);

// True for a GL renderer string that names a software implementation.
bool names_software_gl(const std::string& renderer);

}  // namespace vtr::display
