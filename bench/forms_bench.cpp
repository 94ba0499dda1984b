// What the forms layer costs the frame loop, which hands it the window
// messages once a frame: ProcessMessages with nothing pending, beside one
// round trip to the X server (which it never needs when nothing waits).
// Needs a display: scripts/with-display.sh build/bench/forms_bench
#include <benchmark/benchmark.h>

#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdlib>
#include <memory>

#include "forms/forms.h"

namespace {

// One shown form with a few controls, as during a run.
class Desk {
 public:
  Desk() {
    forms::Application->Initialize();
    forms::Application->CreateForm(form_);
    form_->SetBounds(100, 100, 478, 477);
    auto* pages = new forms::TPageControl(form_, form_);
    pages->SetAlign(forms::alClient);
    auto* sheet = new forms::TTabSheet(form_, pages);
    auto* box = new forms::TCheckBox(form_, sheet);
    box->SetBounds(8, 8, 97, 17);
    form_->Show();
    for (int round = 0; round < 50; ++round) Fl::wait(0.01);
  }

 private:
  forms::TForm* form_ = nullptr;
};

bool Ready(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return true;
  state.SkipWithError("needs an X display");
  return false;
}

void BM_ProcessMessagesIdle(benchmark::State& state) {
  if (!Ready(state)) return;
  forms::TApplication application;
  Desk desk;
  for (auto _ : state) forms::Application->ProcessMessages();
}
BENCHMARK(BM_ProcessMessagesIdle);

void BM_ServerRoundTrip(benchmark::State& state) {
  if (!Ready(state)) return;
  forms::TApplication application;
  Desk desk;
  for (auto _ : state) XSync(fl_display, False);
}
BENCHMARK(BM_ServerRoundTrip);

}  // namespace

BENCHMARK_MAIN();
