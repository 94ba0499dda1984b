// How the secondary path draws, from what the machine has: which GL
// renderer strings count as drawing in software, the choice from a table of
// machines (given as facts, not read from this one), when the GL probe runs
// and when its answer is taken, and that its child process never outlives
// the question.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "display/sdl2_renderer_choice.h"

namespace {

using vtr::display::GlProbe;
using vtr::display::GlQuestion;
using vtr::display::GpuAccess;
using vtr::display::MachineFacts;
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

// ---------------------------------------------------------------------------
// A machine as a table gives it, counting what the chooser asks of it

struct Counts {
  int gpu_looks = 0;         // gpu_access() calls
  int probes = 0;            // GL probes started
  int answers = 0;           // answers taken
  int ended_unanswered = 0;  // probes ended before their answer was taken
};

class FakeQuestion final : public GlQuestion {
 public:
  FakeQuestion(GlProbe answer, bool in, Counts& counts) : answer_(answer), in_(in), counts_(counts) {}
  ~FakeQuestion() override { counts_.ended_unanswered += taken_ ? 0 : 1; }
  GlProbe answer() override {
    taken_ = true;
    ++counts_.answers;
    return answer_;
  }
  bool answered() override { return in_; }

 private:
  GlProbe answer_;
  bool in_;
  Counts& counts_;
  bool taken_ = false;
};

class FakeMachine : public MachineFacts {
 public:
  std::string video = "x11";
  std::string render;  // SDL_RENDER_DRIVER
  GpuAccess gpu{true, "/dev/dri/renderD128"};
  GlProbe gl{GlProbe::Found::named, "llvmpipe (LLVM 15.0.6, 256 bits)"};
  bool answer_in = false;  // the probe's answer has come before anyone waits for it
  Counts counts;

  std::string video_driver() override { return video; }
  std::string render_driver() override { return render; }
  GpuAccess gpu_access() override {
    ++counts.gpu_looks;
    return gpu;
  }
  std::unique_ptr<GlQuestion> ask_gl() override {
    ++counts.probes;
    return std::make_unique<FakeQuestion>(gl, answer_in, counts);
  }
};

const GlProbe kLlvmpipe{GlProbe::Found::named, "llvmpipe (LLVM 15.0.6, 256 bits)"};
const GpuAccess kNoGpu{false, "nothing"};

struct MachineCase {
  const char* name;
  const char* video;
  const char* render;
  GpuAccess gpu;
  GlProbe gl;
  bool software;
  int probes;          // 1: the choice needed OpenGL's answer
  bool looks_for_gpu;  // the choice depends on the machine at all
  const char* reason;  // part of the reason
};

const MachineCase kMachines[] = {
    {"no GPU to reach: software, OpenGL not asked", "x11", "", kNoGpu, kLlvmpipe, true, 0, true,
     "no GPU can be reached here (nothing)"},
    {"a render node, and OpenGL draws in software", "x11", "", {true, "renderD128"}, kLlvmpipe,
     true, 1, true, "OpenGL here is llvmpipe"},
    {"a render node, and OpenGL on a GPU", "x11", "", {true, "renderD128"},
     {GlProbe::Found::named, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"}, false, 1, true,
     "OpenGL here is Mesa Intel"},
    {"a vendor's GL, which names no renderer", "x11", "", {true, "/dev/nvidiactl"},
     {GlProbe::Found::unnamed, ""}, false, 1, true, "a vendor's driver"},
    {"a GPU device but no GL library", "x11", "", {true, "renderD128"}, {GlProbe::Found::none, ""},
     true, 1, true, "no OpenGL here"},
    {"a probe that failed: SDL's choice", "x11", "", {true, "the X server's DRI3"},
     {GlProbe::Found::unknown, "the GL driver failed"}, false, 1, true,
     "cannot be asked (the GL driver failed)"},
    {"SDL_RENDER_DRIVER set: its renderer, nothing asked", "x11", "opengl", {true, "renderD128"},
     kLlvmpipe, false, 0, false, "SDL_RENDER_DRIVER asks for \"opengl\""},
    {"SDL_RENDER_DRIVER set and no GPU", "x11", "software", kNoGpu, kLlvmpipe, false, 0, false,
     "SDL_RENDER_DRIVER asks for \"software\""},
    {"not X11: SDL's choice", "wayland", "", {true, "renderD128"}, kLlvmpipe, false, 0, false,
     "SDL's choice on wayland"},
    {"not X11, no GPU: still SDL's choice", "wayland", "", kNoGpu, kLlvmpipe, false, 0, false,
     "SDL's choice on wayland"},
};

TEST(RendererChoice, EachMachineGetsItsPathAskingOpenGlOnlyWhereAGpuCanBeReached) {
  for (const MachineCase& c : kMachines) {
    SCOPED_TRACE(c.name);
    FakeMachine machine;
    machine.video = c.video;
    machine.render = c.render;
    machine.gpu = c.gpu;
    machine.gl = c.gl;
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

// ---------------------------------------------------------------------------
// The real probe's child process

// True when this process has no child, running or a zombie.
bool no_child_left() {
  errno = 0;
  return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// This machine's GL probe, the rest from a table: a GPU to reach, X11.
class ProbingMachine final : public FakeMachine {
 public:
  std::unique_ptr<GlQuestion> ask_gl() override { return vtr::display::ask_gl(); }
};

TEST(GlProbeChild, EndedBeforeItAnswersLeavesNoChild) {
  ASSERT_TRUE(no_child_left());
  vtr::display::ask_gl().reset();
  EXPECT_TRUE(no_child_left());
}

TEST(GlProbeChild, AnsweredItIsReapedAndAnswersAgainWithoutWaiting) {
  const std::unique_ptr<GlQuestion> question = vtr::display::ask_gl();
  const GlProbe first = question->answer();
  EXPECT_TRUE(no_child_left());
  EXPECT_TRUE(question->answered());
  const GlProbe again = question->answer();
  EXPECT_EQ(again.found, first.found);
  EXPECT_EQ(again.text, first.text);
}

TEST(GlProbeChild, OnceItHasAnsweredNoZombieWaitsForTheAnswerToBeTaken) {
  const std::unique_ptr<GlQuestion> question = vtr::display::ask_gl();
  for (int i = 0; i < 1000 && !question->answered(); ++i) usleep(10'000);
  ASSERT_TRUE(question->answered());
  EXPECT_TRUE(no_child_left());
}

TEST(GlProbeChild, StartedAtCreationItIsUsedAtOpenOrReapedWhenNoConsoleOpens) {
  ProbingMachine machine;
  {
    RendererChooser chooser(machine);
    chooser.prepare();
    // The answer came from the probe (whatever this machine's OpenGL is).
    EXPECT_EQ(chooser.choose().reason.rfind("OpenGL here", 0), 0u);
    EXPECT_TRUE(no_child_left());
  }
  RendererChooser destroyed_before_open(machine);
  destroyed_before_open.prepare();
  destroyed_before_open.settle();
  EXPECT_TRUE(no_child_left());
}

TEST(GpuAccess, AnXServerThatCannotBeAskedCountsAsAGpu) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  setenv("DISPLAY", ":65000", 1);  // no server there
  const GpuAccess gpu = vtr::display::gpu_access();
  EXPECT_TRUE(gpu.possible) << gpu.found;
  if (display) setenv("DISPLAY", saved.c_str(), 1);
  else unsetenv("DISPLAY");
}

}  // namespace
