// Which GL renderer strings count as drawing in software, so that a console
// there draws into the window's own pixels instead of through OpenGL.
#include <gtest/gtest.h>

#include "display/sdl2_renderer_choice.h"

namespace {

struct RendererCase {
  const char* renderer;  // as GL names it
  bool software;
};

const RendererCase kRenderers[] = {
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
    {"softpipe", true},
    {"Software Rasterizer", true},
    {"Mesa DRI swrast", true},
    {"SWRAST", true},
    // GPUs, some of which name the LLVM that compiles their shaders.
    {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
    {"virgl (NVIDIA GeForce GTX 1080/PCIe/SSE2)", false},
    {"", false},
};

TEST(RendererChoice, SoftwareRenderersAreKnownByName) {
  for (const RendererCase& c : kRenderers)
    EXPECT_EQ(vtr::display::names_software_gl(c.renderer), c.software) << '"' << c.renderer << '"';
}

}  // namespace
