// The GL probe's real child process: it never outlives the question, nor
// waits as a zombie for its answer to be taken, whether the answer is taken
// at a console's open or the console goes first; and a machine whose X
// server cannot be asked counts as one with a GPU.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "display/sdl2_gl_probe.h"
#include "display/sdl2_renderer_choice.h"
#include "fake_machine.h"

namespace {

using vtr::display::GlProbe;
using vtr::display::GlQuestion;
using vtr::display::GpuAccess;
using vtr::display::RendererChooser;
using vtr::display::fakes::FakeMachine;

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
