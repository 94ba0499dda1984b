// 1000 balls erased and moved (each move ends by drawing) on a 1920 x 1080
// frame, as the frame loop does with "clear" on: ns per frame.
//
//   build/bench/balls_bench
#include <benchmark/benchmark.h>

#include <vector>

#include "TestFrames.h"
#include "Unit_TBallEffect.h"

namespace {

void BM_ThousandBallsEraseAndMove(benchmark::State& state) {
  GuardedFrame frame(1920, 1080);
  std::vector<TBallEffect> balls = BallsOn(frame, 1);
  for (auto _ : state) {
    for (TBallEffect& b : balls) {
      b.Pixels = frame.pixels();
      b.Erase();
    }
    for (TBallEffect& b : balls) b.Move();
    benchmark::ClobberMemory();
  }
  state.counters["ns/ball"] = benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_ThousandBallsEraseAndMove)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
