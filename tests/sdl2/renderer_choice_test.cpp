// How the secondary path draws, from what the machine has: which GL
// renderer strings count as drawing in software, the choice from a table of
// machines (given as facts, not read from this one), and when the GL probe
// runs and when its answer is taken.
#include <gtest/gtest.h>

#include <string>

#include "display/sdl2_renderer_choice.h"
#include "fake_machine.h"

namespace {

using namespace vtr::display::fakes;

using vtr::display::GlProbe;
using vtr::display::GpuAccess;
using vtr::display::RendererChoice;
using vtr::display::RendererChooser;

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

using Found = GlProbe::Found;
constexpr const char* kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
constexpr const char* kNoGpu = nullptr;

// Plain values only: gcc 12 at -O3 warns of strings in a static table of
// structs as maybe used uninitialized.
struct MachineCase {
  const char* name;
  const char* video;
  const char* render;  // SDL_RENDER_DRIVER
  const char* gpu;     // what gives it one; kNoGpu: none can be reached
  Found found;         // the GL probe's answer
  const char* gl;      // its text
  bool software;
  int probes;          // 1: the choice needed OpenGL's answer
  bool looks_for_gpu;  // the choice depends on the machine at all
  const char* reason;  // part of the reason
};

const MachineCase kMachines[] = {
    {"no GPU to reach: software, OpenGL not asked", "x11", "", kNoGpu, Found::named, kLlvmpipe,
     true, 0, true, "no GPU can be reached here (nothing)"},
    {"a render node, and OpenGL draws in software", "x11", "", "renderD128", Found::named,
     kLlvmpipe, true, 1, true, "OpenGL here is llvmpipe"},
    {"a render node, and OpenGL on a GPU", "x11", "", "renderD128", Found::named,
     "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, 1, true, "OpenGL here is Mesa Intel"},
    {"a vendor's GL, which names no renderer", "x11", "", "/dev/nvidiactl", Found::unnamed, "",
     false, 1, true, "a vendor's driver"},
    {"a GPU device but no GL library", "x11", "", "renderD128", Found::none, "", true, 1, true,
     "no OpenGL here"},
    {"a probe that failed: SDL's choice", "x11", "", "the X server's DRI3", Found::unknown,
     "the GL driver failed", false, 1, true, "cannot be asked (the GL driver failed)"},
    {"SDL_RENDER_DRIVER set: its renderer, nothing asked", "x11", "opengl", "renderD128",
     Found::named, kLlvmpipe, false, 0, false, "SDL_RENDER_DRIVER asks for \"opengl\""},
    {"SDL_RENDER_DRIVER set and no GPU", "x11", "software", kNoGpu, Found::named, kLlvmpipe, false,
     0, false, "SDL_RENDER_DRIVER asks for \"software\""},
    {"not X11: SDL's choice", "wayland", "", "renderD128", Found::named, kLlvmpipe, false, 0,
     false, "SDL's choice on wayland"},
    {"not X11, no GPU: still SDL's choice", "wayland", "", kNoGpu, Found::named, kLlvmpipe, false,
     0, false, "SDL's choice on wayland"},
};

TEST(RendererChoice, EachMachineGetsItsPathAskingOpenGlOnlyWhereAGpuCanBeReached) {
  for (const MachineCase& c : kMachines) {
    SCOPED_TRACE(c.name);
    FakeMachine machine;
    machine.video = c.video;
    machine.render = c.render;
    machine.gpu = c.gpu ? GpuAccess{true, c.gpu} : GpuAccess{false, "nothing"};
    machine.gl = {c.found, c.gl};
    RendererChooser chooser(machine);
    chooser.prepare();
    const RendererChoice choice = chooser.choose();
    EXPECT_EQ(choice.software, c.software);
    EXPECT_NE(choice.reason.find(c.reason), std::string::npos) << choice.reason;
    EXPECT_EQ(machine.counts.probes, c.probes);
    EXPECT_EQ(machine.counts.answers, c.probes);
    EXPECT_EQ(machine.counts.gpu_looks > 0, c.looks_for_gpu);
  }
}

// ---------------------------------------------------------------------------
// When the probe runs and when its answer is taken

TEST(RendererChoice, ProbeStartedAtCreationIsAnsweredAtOpenAndOnlyOnce) {
  FakeMachine machine;
  RendererChooser chooser(machine);
  chooser.prepare();
  EXPECT_EQ(machine.counts.probes, 1);
  EXPECT_EQ(machine.counts.answers, 0) << "the creation waited for OpenGL";
  chooser.prepare();  // a second console
  EXPECT_EQ(machine.counts.probes, 1);
  EXPECT_TRUE(chooser.choose().software);
  EXPECT_EQ(machine.counts.answers, 1);
  EXPECT_TRUE(chooser.choose().software);  // the next open, and the next console
  chooser.prepare();
  EXPECT_EQ(machine.counts.probes, 1);
  EXPECT_EQ(machine.counts.answers, 1);
  EXPECT_EQ(machine.counts.ended_unanswered, 0);
}

TEST(RendererChoice, OpenWithoutCreationFirstAsksThenAndThere) {
  FakeMachine machine;
  RendererChooser chooser(machine);
  EXPECT_TRUE(chooser.choose().software);
  EXPECT_EQ(machine.counts.probes, 1);
  EXPECT_EQ(machine.counts.answers, 1);
}

TEST(RendererChoice, LastConsoleGoneEndsAProbeThatHasNotAnswered) {
  FakeMachine machine;
  RendererChooser chooser(machine);
  chooser.prepare();
  chooser.settle();
  EXPECT_EQ(machine.counts.ended_unanswered, 1);
  // Nothing was learnt: the next console asks again.
  chooser.prepare();
  EXPECT_EQ(machine.counts.probes, 2);
  EXPECT_TRUE(chooser.choose().software);
}

TEST(RendererChoice, LastConsoleGoneKeepsAnAnswerThatCame) {
  FakeMachine machine;
  machine.answer_in = true;
  machine.gl = {GlProbe::Found::named, "AMD Radeon RX 580 Series"};
  RendererChooser chooser(machine);
  chooser.prepare();
  chooser.settle();
  EXPECT_EQ(machine.counts.answers, 1);
  chooser.prepare();
  const RendererChoice choice = chooser.choose();
  EXPECT_FALSE(choice.software);
  EXPECT_NE(choice.reason.find("AMD Radeon"), std::string::npos) << choice.reason;
  EXPECT_EQ(machine.counts.probes, 1);
}

TEST(RendererChoice, RenderDriverSetAtCreationButNotAtOpenAsksAtOpen) {
  FakeMachine machine;
  machine.render = "opengl";
  RendererChooser chooser(machine);
  chooser.prepare();
  EXPECT_EQ(machine.counts.probes, 0);
  machine.render.clear();
  EXPECT_TRUE(chooser.choose().software);
  EXPECT_EQ(machine.counts.probes, 1);
}

}  // namespace
