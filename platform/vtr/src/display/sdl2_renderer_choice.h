// How the secondary path draws, from what the machine has.
//
// Where OpenGL draws in software (llvmpipe, softpipe, swrast: virtual
// machines, remote X, CI, machines without a GL driver) SDL's OpenGL
// renderer costs several times what the X server needs to show a frame,
// about 100 MB and a thread per core. There the console draws in software
// into the window's own pixels, with SDL's nearest-pixel blit where it
// scales: what SDL's software renderer does, less the copy of each frame
// from its texture into the window. On a GPU SDL's accelerated renderer
// draws a texture. SDL_RENDER_DRIVER, when set, wins: SDL's renderer of
// that name draws a texture.
#pragma once

#include <SDL.h>

#include <string>

namespace vtr::display {

struct RendererChoice {
  bool software = false;  // draw in software into the window's pixels; else SDL's renderer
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
