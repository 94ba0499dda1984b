// Which SDL renderer draws a console's texture, from what the machine has.
//
// Where OpenGL draws in software (llvmpipe, softpipe, swrast: virtual
// machines, remote X, CI, machines without a GL driver) SDL's OpenGL
// renderer costs several times what the X server needs to show a frame,
// about 100 MB and a thread per core; SDL's software renderer then does the
// same whole-pixel placement at the server's own pace, in a few MB. On a GPU
// SDL's accelerated renderer stays. SDL_RENDER_DRIVER, when set, wins.
#pragma once

#include <SDL.h>

#include <string>

namespace vtr::display {

struct RendererChoice {
  int driver = -1;        // for SDL_CreateRenderer; -1: SDL's own choice
  bool software = false;  // SDL's software renderer
  std::string reason;     // why, for the log
};

// Decides once per process (asking OpenGL costs a child process, about
// 50 ms) and gives the same answer after.
RendererChoice choose_renderer();

// True when SDL's renderer waits for the retrace at each present itself;
// elsewhere "synchronized update" paces with a clock.
bool renderer_waits_for_retrace(const SDL_RendererInfo& info);

// True for a GL renderer string that names a software implementation.
bool names_software_gl(const std::string& renderer);

}  // namespace vtr::display
