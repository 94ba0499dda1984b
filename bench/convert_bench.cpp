// Pixel conversion at 1920x1080, in ns per pixel: a memcpy of the 32-bit
// frame, the general path, and every fast routine on every instruction set
// this CPU has, all in one run so that their ratios can be compared.
// Through_*: the one pass from the program's pixels through a console of
// 16, 15, 8 or 24 bits into x-8-8-8 window pixels, and TwoPasses_*: what
// it replaces, the conversion into the console's frame and then the sdl2
// backend's pixel writer from there into the window's pixels.
//   build/bench/convert_bench --benchmark_min_time=0.3 --benchmark_repetitions=5
// (the counter ns_per_pixel is shown with an "s" but counts nanoseconds)
// Goals: 32 -> 32 within 1.2x of the memcpy; every other fast routine no
// slower than the memcpy. The passes through are figures against the two
// passes they replace and the memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "convert.h"
#include "display/sdl2_pixels.h"
#include "formats.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

const std::vector<uint32_t>& source() {
  static const std::vector<uint32_t> frame = [] {
    std::vector<uint32_t> f(kPixels);
    std::mt19937 random(1);
    for (uint32_t& p : f) p = random();
    return f;
  }();
  return frame;
}

void per_pixel(benchmark::State& state) {
  state.counters["ns_per_pixel"] = benchmark::Counter(
      static_cast<double>(kPixels) / 1e9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Memcpy32(benchmark::State& state) {
  std::vector<uint32_t> to(kPixels);
  for (auto _ : state) {
    std::memcpy(to.data(), source().data(), kPixels * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  per_pixel(state);
}
BENCHMARK(Memcpy32);

void General(benchmark::State& state, int bits) {
  vtr::PixelLayout layout = vtr::standard_layout(bits);
  std::vector<uint8_t> to(kPixels * layout.bytes());
  for (auto _ : state) {
    vtr::convert_general({source().data(), kWidth * 4, vtr::kXrgb8888},
                         {to.data(), kWidth * layout.bytes(), layout}, kWidth, kHeight);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  per_pixel(state);
}

void Fast(benchmark::State& state, vtr::Isa isa, int bits) {
  vtr::PixelLayout layout = vtr::standard_layout(bits);
  vtr::RowConverter row = vtr::fast_row(vtr::kXrgb8888, layout, isa);
  std::vector<uint8_t> to(kPixels * layout.bytes());
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y)
      row(source().data() + int64_t{y} * kWidth, to.data() + int64_t{y} * kWidth * layout.bytes(),
          kWidth);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  per_pixel(state);
}

void Through(benchmark::State& state, vtr::Isa isa, int bits) {
  vtr::RowConverter row =
      vtr::fast_row_through(vtr::kXrgb8888, vtr::standard_layout(bits), vtr::kXrgb8888, isa);
  std::vector<uint32_t> to(kPixels);
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y)
      row(source().data() + int64_t{y} * kWidth, to.data() + int64_t{y} * kWidth, kWidth);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  per_pixel(state);
}

void TwoPasses(benchmark::State& state, int bits) {
  const vtr::PixelLayout console = vtr::standard_layout(bits);
  const vtr::display::PixelWriter writer(console, vtr::kXrgb8888);
  std::vector<uint8_t> frame(kPixels * console.bytes());
  std::vector<uint32_t> to(kPixels);
  for (auto _ : state) {
    vtr::convert({source().data(), kWidth * 4, vtr::kXrgb8888},
                 {frame.data(), kWidth * console.bytes(), console}, kWidth, kHeight);
    writer.write(frame.data(), kWidth * console.bytes(), to.data(), kWidth * 4, kWidth, kHeight);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  per_pixel(state);
}

const bool kRegistered = [] {
  for (int bits : {32, 24, 16, 15, 8}) {
    std::string to = "_to_" + std::to_string(bits);
    for (vtr::Isa isa : {vtr::Isa::portable, vtr::Isa::sse2, vtr::Isa::avx2})
      if (vtr::isa_available(isa))
        benchmark::RegisterBenchmark((std::string("Fast_") + vtr::isa_name(isa) + to).c_str(),
                                     Fast, isa, bits);
    benchmark::RegisterBenchmark(("General" + to).c_str(), General, bits);
  }
  for (int bits : {16, 15, 8, 24}) {
    // Appended piece by piece: gcc 12 at -O3 takes "_" + std::to_string()
    // for an overlapping copy (-Wrestrict) and the release build stops.
    std::string through = "_";
    through += std::to_string(bits);
    through += "_to_32";
    for (vtr::Isa isa : {vtr::Isa::portable, vtr::Isa::sse2, vtr::Isa::avx2})
      if (vtr::isa_available(isa))
        benchmark::RegisterBenchmark((std::string("Through_") + vtr::isa_name(isa) + through).c_str(),
                                     Through, isa, bits);
    benchmark::RegisterBenchmark(("TwoPasses" + through).c_str(), TwoPasses, bits);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
