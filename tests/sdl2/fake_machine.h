// A machine as a test's table gives it, for the renderer choice, counting
// what the chooser asks of it.
#pragma once

#include <memory>
#include <string>

#include "display/sdl2_renderer_choice.h"

namespace vtr::display::fakes {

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

}  // namespace vtr::display::fakes
