// The fade pass at five frame sizes, on random frames and on frames of the
// running animation (1000 balls, "clear" and "fade" on), in ns per covered
// pixel: every pass this CPU can run on one thread, the fade Tfader does
// ("bands": in bands on every core for large frames), the bands forced on
// every core at any size ("all-cores"), the plain reference pass, and
// memcpys of the same frame on the same threads as each: on one thread
// ("memcpy"), in the bands of "bands" on Tfader's own workers
// ("memcpy-bands") and in those of "all-cores" on its workers
// ("memcpy-all-cores"), all in one run. Each pass and each memcpy meets its
// frame fresh from memory. A table of the ratios follows the usual listing:
// "x memcpy" against the memcpy on the same threads, "x memcpy 1t" against
// the memcpy on one thread.
//
// Where the frame goes in bands, three more show what the frame loop adds
// to the fade and to the copy after it: in the loop the frame's cache lines
// pass between the caller's core and the workers' twice a frame. They are
// timed on frames as the loop leaves them: "bands-after-copy", the fade
// right after the caller has copied the frame out (the loop's copy of the
// frame before); "memcpy-after-bands", the caller's memcpy of a frame the
// bands have just faded (the loop's copy after its fade); and
// "memcpy-after-1t-fade", the same memcpy after the fastest pass on the
// caller itself.
//
//   build/bench/fade_bench [--benchmark_min_time=1] [--benchmark_repetitions=5]
// With repetitions the table takes the median of each, which a machine
// shared with other work needs: single runs there vary by 20% and more.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "FadeBands.h"
#include "FadePasses.h"
#include "FadeReference.h"
#include "TestFrames.h"
#include "Unit_TBallEffect.h"

namespace {

struct Shape {
  std::int32_t width, height;
};
const Shape kShapes[] = {{320, 200}, {640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}};
const char* const kContents[] = {"random", "animation"};

std::int64_t Covered(const Shape& s) { return std::int64_t{s.width} * (s.height - 2); }

void Reference(std::uint32_t* pixels, std::int32_t width, std::int32_t size) { ReferenceFade(pixels, width, size); }

// Writes the cache lines of bytes back to memory and drops them from every
// cache, so that the next pass over them reads memory.
void Evict(const void* data, std::size_t bytes) {
#if defined(__x86_64__)
  const char* const first = static_cast<const char*>(data);
  for (std::size_t at = 0; at < bytes; at += 64) __builtin_ia32_clflush(first + at);
  __builtin_ia32_mfence();
#else
  (void)data;
  (void)bytes;
#endif
}

void Evict(GuardedFrame& frame) { Evict(frame.pixels(), frame.view().size_bytes()); }

FadeFunction Fastest() {
  return [](std::uint32_t* p, std::int32_t w, std::int32_t s) { ChosenFadePass().run(p, w, s); };
}

// Tfader's fade: in bands on its workers when the frame is large enough.
FadeFunction Banded() {
  return [](std::uint32_t* p, std::int32_t w, std::int32_t s) { FadeFrame(p, w, s); };
}

// The state a fade meets in one frame, and what makes the next frame: random
// frames are restored from a copy, animation frames go on with the balls.
class Scene {
 public:
  Scene(const Shape& shape, bool animation) : frame_(shape.width, shape.height), animation_(animation) {
    if (animation_) {
      RunAnimation(frame_, 100, 1, Fastest());
      balls_ = BallsOn(frame_, 2);
    } else {
      FillRandom(frame_.view(), 1);
    }
    pristine_ = frame_.copy();
  }

  GuardedFrame& frame() { return frame_; }

  void NextFrame() {
    if (animation_) {
      MoveBallsAndBlackenBorders(frame_, balls_);
    } else {
      std::memcpy(frame_.pixels(), pristine_.data(), pristine_.size() * sizeof(std::uint32_t));
    }
    Evict(frame_);
  }

 private:
  GuardedFrame frame_;
  bool animation_;
  std::vector<TBallEffect> balls_;
  std::vector<std::uint32_t> pristine_;
};

void SetPerPixel(benchmark::State& state, const Shape& shape) {
  state.counters["ns/px"] = benchmark::Counter(static_cast<double>(Covered(shape)),
                                               benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

// Times one run of work as this iteration's time (the benchmarks use manual
// time, so that what an iteration sets up first is not counted).
template <class Work>
void TimeIteration(benchmark::State& state, Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto stop = std::chrono::steady_clock::now();
  benchmark::ClobberMemory();
  state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
}

void BenchFade(benchmark::State& state, Shape shape, bool animation, FadeFunction fade) {
  Scene scene(shape, animation);
  for (auto _ : state) {
    scene.NextFrame();
    TimeIteration(state, [&] { fade(scene.frame().pixels(), shape.width, scene.frame().size()); });
  }
  SetPerPixel(state, shape);
}

// Copies count pixels.
using CopyFunction = std::function<void(const std::uint32_t* from, std::uint32_t* to, std::size_t count)>;

void PlainCopy(const std::uint32_t* from, std::uint32_t* to, std::size_t count) {
  std::memcpy(to, from, count * sizeof(std::uint32_t));
}

// A memcpy in `bands` equal parts on the workers, as the fade's bands run.
CopyFunction BandedCopy(FadeWorkers& workers, int bands) {
  return [&workers, bands](const std::uint32_t* from, std::uint32_t* to, std::size_t count) {
    auto copy = [=](int band) {
      const std::size_t begin = count * static_cast<std::size_t>(band) / static_cast<std::size_t>(bands);
      const std::size_t end = count * static_cast<std::size_t>(band + 1) / static_cast<std::size_t>(bands);
      PlainCopy(from + begin, to + begin, end - begin);
    };
    workers.RunBands(bands, copy);
  };
}

void BenchMemcpy(benchmark::State& state, Shape shape, bool animation, CopyFunction copy) {
  Scene scene(shape, animation);
  std::vector<std::uint32_t> target(static_cast<std::size_t>(scene.frame().size()));
  for (auto _ : state) {
    Evict(scene.frame());
    Evict(target.data(), target.size() * sizeof(std::uint32_t));
    TimeIteration(state, [&] { copy(scene.frame().pixels(), target.data(), target.size()); });
    benchmark::DoNotOptimize(target.data());
  }
  SetPerPixel(state, shape);
}

// The fade in bands on a frame the caller has just copied out, as the frame
// loop's copy leaves it for the next fade.
void BenchFadeAfterCopy(benchmark::State& state, Shape shape, bool animation) {
  Scene scene(shape, animation);
  std::vector<std::uint32_t> target(static_cast<std::size_t>(scene.frame().size()));
  for (auto _ : state) {
    scene.NextFrame();
    PlainCopy(scene.frame().pixels(), target.data(), target.size());
    benchmark::DoNotOptimize(target.data());
    TimeIteration(state, [&] { FadeFrame(scene.frame().pixels(), shape.width, scene.frame().size()); });
  }
  SetPerPixel(state, shape);
}

// The caller's memcpy of a frame that `fade` has just faded, into a target
// fresh from memory, as the frame loop copies the frame after its fade.
void BenchMemcpyAfterFade(benchmark::State& state, Shape shape, bool animation, FadeFunction fade) {
  Scene scene(shape, animation);
  std::vector<std::uint32_t> target(static_cast<std::size_t>(scene.frame().size()));
  for (auto _ : state) {
    scene.NextFrame();
    fade(scene.frame().pixels(), shape.width, scene.frame().size());
    Evict(target.data(), target.size() * sizeof(std::uint32_t));
    TimeIteration(state, [&] { PlainCopy(scene.frame().pixels(), target.data(), target.size()); });
    benchmark::DoNotOptimize(target.data());
  }
  SetPerPixel(state, shape);
}

std::string Key(const Shape& s, const char* content) {
  return std::to_string(s.width) + "x" + std::to_string(s.height) + "/" + content;
}

// Collects ns per covered pixel of every run and prints the ratios at the end.
// The memcpy that runs on the same threads as the variant.
std::string SameThreadsMemcpy(const std::string& variant) {
  if (variant.rfind("memcpy-after-", 0) == 0) return "memcpy";
  if (variant.rfind("memcpy", 0) == 0) return variant;
  if (variant == "bands" || variant == "bands-after-copy") return "memcpy-bands";
  if (variant == "all-cores") return "memcpy-all-cores";
  return "memcpy";
}

void PrintRatio(double ratio, int width) {
  if (ratio > 0) {
    std::printf(" %*.2f", width, ratio);
  } else {
    std::printf(" %*s", width, "-");
  }
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || !(median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1))) continue;
      // Names are fade/<shape>/<content>/<variant>.
      const std::string name = run.run_name.function_name;
      const auto variant_at = name.rfind('/');
      const std::string frame = name.substr(5, variant_at - 5);
      if (nsPerPixel_.find(frame) == nsPerPixel_.end()) frames_.push_back(frame);
      nsPerPixel_[frame][name.substr(variant_at + 1)] = run.counters.at("ns/px").value * 1e9;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-22s %-20s %9s %10s %12s %16s\n", "frame", "pass", "ns/px", "x memcpy", "x memcpy 1t",
                "reference / pass");
    for (const std::string& frame : frames_) {
      const auto& variants = nsPerPixel_.at(frame);
      const auto one_thread = variants.find("memcpy"), reference = variants.find("reference");
      for (const auto& [variant, ns] : variants) {
        std::printf("%-22s %-20s %9.3f", frame.c_str(), variant.c_str(), ns);
        const auto same_threads = variants.find(SameThreadsMemcpy(variant));
        PrintRatio(same_threads == variants.end() ? 0 : ns / same_threads->second, 10);
        PrintRatio(one_thread == variants.end() ? 0 : ns / one_thread->second, 12);
        PrintRatio(reference == variants.end() ? 0 : reference->second / ns, 16);
        std::printf("\n");
      }
    }
  }

 private:
  std::vector<std::string> frames_;  // in the order they ran
  std::map<std::string, std::map<std::string, double>> nsPerPixel_;
};

// Every core the machine has, whatever the frame's size.
int AllCoresThreads() { return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u)); }

FadeWorkers& AllCoresWorkers() {
  static FadeWorkers workers(AllCoresThreads() - 1);
  return workers;
}

FadeFunction AllCores() {
  return [](std::uint32_t* p, std::int32_t w, std::int32_t s) {
    AllCoresWorkers().Run(ChosenFadePass(), p, w, s, AllCoresThreads());
  };
}

void RegisterAll() {
  for (const Shape& shape : kShapes) {
    for (const char* content : kContents) {
      const bool animation = std::string(content) == "animation";
      const std::string prefix = "fade/" + Key(shape, content) + "/";
      const int bands = BandsFor(shape.width, std::ptrdiff_t{shape.width} * shape.height, FrameFadeThreads());
      benchmark::RegisterBenchmark((prefix + "memcpy").c_str(), BenchMemcpy, shape, animation, CopyFunction(PlainCopy))
          ->UseManualTime();
      benchmark::RegisterBenchmark((prefix + "memcpy-bands").c_str(), BenchMemcpy, shape, animation,
                                   BandedCopy(FrameFadeWorkers(), bands))
          ->UseManualTime();
      benchmark::RegisterBenchmark((prefix + "memcpy-all-cores").c_str(), BenchMemcpy, shape, animation,
                                   BandedCopy(AllCoresWorkers(), AllCoresThreads()))
          ->UseManualTime();
      benchmark::RegisterBenchmark((prefix + "reference").c_str(), BenchFade, shape, animation, FadeFunction(Reference))
          ->UseManualTime();
      for (const FadePass& pass : AvailableFadePasses()) {
        const FadePassFunction run = pass.run;
        benchmark::RegisterBenchmark((prefix + pass.name).c_str(), BenchFade, shape, animation,
                                     FadeFunction([run](std::uint32_t* p, std::int32_t w, std::int32_t s) { run(p, w, s); }))
            ->UseManualTime();
      }
      benchmark::RegisterBenchmark((prefix + "bands").c_str(), BenchFade, shape, animation,
                                   Banded())
          ->UseManualTime();
      benchmark::RegisterBenchmark((prefix + "all-cores").c_str(), BenchFade, shape, animation, AllCores())
          ->UseManualTime();
      if (bands == 1) continue;
      benchmark::RegisterBenchmark((prefix + "bands-after-copy").c_str(), BenchFadeAfterCopy, shape, animation)
          ->UseManualTime();
      benchmark::RegisterBenchmark((prefix + "memcpy-after-bands").c_str(), BenchMemcpyAfterFade, shape, animation,
                                   Banded())
          ->UseManualTime();
      benchmark::RegisterBenchmark((prefix + "memcpy-after-1t-fade").c_str(), BenchMemcpyAfterFade, shape, animation,
                                   Fastest())
          ->UseManualTime();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterAll();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("chosen at run time: %s\n", ChosenFadePass().name);
  return 0;
}
