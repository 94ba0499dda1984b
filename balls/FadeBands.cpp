#include "FadeBands.h"

#include <algorithm>

#include "FadeWait.h"

namespace {

// Rows a band fades from both extremes before it gives up and waits: the
// runs meet after 5 to 9 rows in frames of the animation and 11 to 17 in
// random frames; where they have not met after this many, they mostly never
// do.
constexpr std::ptrdiff_t kMaxWarmUpRows = 24;
// The largest value a faded byte can take: the extreme above a band.
constexpr std::uint32_t kMaxFaded = 0x00FEFEFEu;
// Below these the threads' wake-up and the warm-ups cost more than the
// bands save (measured with fade_bench on a shared 15-core machine).
constexpr std::ptrdiff_t kMinBandedPixels = 1280 * 720;
constexpr std::ptrdiff_t kMinBandRows = 96;
// More threads than this only share the same memory bandwidth.
constexpr int kMaxThreads = 16;

void CopyRows(const std::uint32_t* from, std::ptrdiff_t count, std::uint32_t* to) { std::copy_n(from, count, to); }

// Fades copies of the frame's rows first, first + 1, ... twice, from a row
// above of all 0 and of all kMaxFaded, each in its own copy (low and high,
// kMaxWarmUpRows + 2 rows each: the row above, then the copies). Returns the
// first row after `first`, and no later than `last`, where both runs agree
// on every pixel, or 0 when there is none.
std::ptrdiff_t FirstExactRow(const FadePass& pass, const std::uint32_t* pixels, std::ptrdiff_t width,
                             std::ptrdiff_t first, std::ptrdiff_t last, std::uint32_t* low, std::uint32_t* high) {
  std::fill_n(low, width, 0u);
  std::fill_n(high, width, kMaxFaded);
  CopyRows(pixels + first * width, width, low + width);
  CopyRows(pixels + first * width, width, high + width);
  for (std::ptrdiff_t row = first; row <= last; ++row) {
    // Row `row` of the frame is row j of the copies; row j + 1 holds its
    // neighbours below.
    const std::ptrdiff_t j = row - first + 1;
    CopyRows(pixels + (row + 1) * width, width, low + (j + 1) * width);
    CopyRows(pixels + (row + 1) * width, width, high + (j + 1) * width);
    pass.run(low + (j - 1) * width, width, 3 * width);
    pass.run(high + (j - 1) * width, width, 3 * width);
    if (row > first && std::equal(low + j * width, low + (j + 1) * width, high + j * width)) return row;
  }
  return 0;
}

// The threads sleep in the system on the words they wait for, and every
// change of such a word wakes its sleepers: no wake-up can be lost between a
// waiter's last look and its sleep, which the system checks for.

// Returns once until(word) holds, sleeping while it does not.
template <class Until>
void SleepUntil(std::atomic<std::uint32_t>& word, Until until) {
  for (std::uint32_t now; !until(now = word.load(std::memory_order_acquire));) fade_wait::SleepWhile(word, now);
}

using fade_wait::WakeAll;

void WaitUntilZero(std::atomic<std::uint32_t>& count) {
  SleepUntil(count, [](std::uint32_t left) { return left == 0; });
}

// Counts one down and wakes whoever waits for 0.
void CountDown(std::atomic<std::uint32_t>& count) {
  if (count.fetch_sub(1, std::memory_order_acq_rel) == 1) WakeAll(count);
}

int UsableCores() {
  const int cores = fade_wait::ProcessCores();
  return std::clamp(cores > 0 ? cores : static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

}  // namespace

FadeWorkers::FadeWorkers(int workers)
    : scratch_(static_cast<std::size_t>(std::max(workers, 0)) + 1),
      start_(static_cast<std::size_t>(std::max(workers, 0)) + 1),
      claimed_(static_cast<std::size_t>(std::max(workers, 0)) + 1),
      lastRowDone_(static_cast<std::size_t>(std::max(workers, 0)) + 1) {
  for (int band = 1; band <= workers; ++band) threads_.emplace_back(&FadeWorkers::Serve, this, band);
}

FadeWorkers::~FadeWorkers() {
  WaitUntilZero(reading_);
  stop_.store(true, std::memory_order_relaxed);
  Wake(workers() + 1, job_.generation + 1);
  for (std::thread& thread : threads_) thread.join();
}

void FadeWorkers::Run(const FadePass& pass, std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size,
                      int bands) {
  // Rows 1 to `rows` hold covered pixels; the last may be cut short.
  const std::ptrdiff_t rows = (size - width - 1) / width;
  bands = static_cast<int>(std::clamp<std::ptrdiff_t>(bands, 1, std::min<std::ptrdiff_t>(workers() + 1, rows)));
  if (bands == 1) return pass.run(pixels, width, size);
  // The workers of the last pass have all taken their copy of its job.
  WaitUntilZero(reading_);
  for (int band = 1; band < bands; ++band) {
    Scratch& scratch = scratch_[static_cast<std::size_t>(band)];
    if (scratch.width == width) continue;
    const auto rows_of = [width](std::ptrdiff_t count) {
      return std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(count * width));
    };
    scratch.low = rows_of(kMaxWarmUpRows + 2);
    scratch.high = rows_of(kMaxWarmUpRows + 2);
    scratch.redo = rows_of(kMaxWarmUpRows + 1);
    scratch.width = width;
  }
  job_ = {&pass, pixels, width, size, bands, job_.generation + 1};
  unfinished_.store(static_cast<std::uint32_t>(bands - 1), std::memory_order_relaxed);
  Wake(bands, job_.generation);
  // Band 0 starts from the true first row: it fades in place at once.
  pass.run(pixels, width, (FirstRow(job_, 1) + 1) * width);
  FinishLastRow(0, job_.generation);
  // A worker takes a while to wake: the caller goes on with the bands that
  // no worker has taken yet, each below the last, which it fades straight.
  for (int band = 1; band < bands; ++band)
    if (Claim(band, job_.generation)) FadeBand(job_, band);
  WaitUntilZero(unfinished_);
}

void FadeWorkers::Serve(int band) {
  std::uint32_t seen = 0;
  for (;;) {
    SleepUntil(start_[static_cast<std::size_t>(band)], [seen](std::uint32_t now) { return now != seen; });
    const Job job = job_;
    seen = job.generation;
    const bool stop = stop_.load(std::memory_order_relaxed);
    // The claim comes before the count, so that no claim for this pass can
    // come after the next pass has begun.
    const bool mine = !stop && band < job.bands && Claim(band, job.generation);
    CountDown(reading_);
    if (stop) return;
    if (mine) FadeBand(job, band);
  }
}

void FadeWorkers::Wake(int bands, std::uint32_t generation) {
  reading_.store(static_cast<std::uint32_t>(bands - 1), std::memory_order_relaxed);
  for (int band = 1; band < bands; ++band) {
    std::atomic<std::uint32_t>& start = start_[static_cast<std::size_t>(band)];
    start.store(generation, std::memory_order_release);
    WakeAll(start);
  }
}

bool FadeWorkers::Claim(int band, std::uint32_t generation) {
  return claimed_[static_cast<std::size_t>(band)].exchange(generation, std::memory_order_acq_rel) != generation;
}

std::ptrdiff_t FadeWorkers::FirstRow(const Job& job, int band) const {
  const std::ptrdiff_t rows = (job.size - job.width - 1) / job.width;
  return 1 + band * rows / job.bands;
}

void FadeWorkers::FadeBand(const Job& job, int band) {
  const FadePass& pass = *job.pass;
  const std::ptrdiff_t width = job.width;
  std::uint32_t* const pixels = job.pixels;
  auto row = [&](std::uint32_t* base, std::ptrdiff_t r) { return base + r * width; };
  // The band covers elements first * width to end - 1: whole rows, but for
  // the last band, whose last row may be cut short.
  const std::ptrdiff_t first = FirstRow(job, band);
  const std::ptrdiff_t end = band + 1 == job.bands ? job.size - width : FirstRow(job, band + 1) * width;
  if (lastRowDone_[static_cast<std::size_t>(band - 1)].load(std::memory_order_acquire) == job.generation)
    return FadeWhole(job, band, first, end);
  const Scratch& scratch = scratch_[static_cast<std::size_t>(band)];
  const std::ptrdiff_t last = std::min(first + kMaxWarmUpRows, end / width) - 1;
  const std::ptrdiff_t exact = FirstExactRow(pass, pixels, width, first, last, scratch.low.get(), scratch.high.get());
  if (exact == 0) {
    WaitForLastRow(band - 1, job.generation);
    return FadeWhole(job, band, first, end);
  }
  // Keep the old rows first to exact for the second go at the rows before
  // `exact`, then write row `exact` and fade on from it in place.
  const std::ptrdiff_t j = exact - first + 1;
  std::uint32_t* const redo = scratch.redo.get();
  CopyRows(row(pixels, first), j * width, row(redo, 1));
  CopyRows(row(scratch.low.get(), j), width, row(pixels, exact));
  if (end > (exact + 1) * width) pass.run(row(pixels, exact), width, end + width - exact * width);
  FinishLastRow(band, job.generation);
  // Once the band above has its last row and reads row `first` no more
  // (whether or not it has gone back over its own first rows yet), fade
  // rows first to exact - 1 from that true last row.
  WaitForLastRow(band - 1, job.generation);
  CopyRows(row(pixels, first - 1), width, redo);
  pass.run(redo, width, (j + 1) * width);
  CopyRows(row(redo, 1), (j - 1) * width, row(pixels, first));
  FinishBand();
}

void FadeWorkers::FadeWhole(const Job& job, int band, std::ptrdiff_t first, std::ptrdiff_t end) {
  const std::ptrdiff_t width = job.width;
  job.pass->run(job.pixels + (first - 1) * width, width, end + width - (first - 1) * width);
  FinishLastRow(band, job.generation);
  FinishBand();
}

void FadeWorkers::WaitForLastRow(int band, std::uint32_t generation) {
  std::atomic<std::uint32_t>& done = lastRowDone_[static_cast<std::size_t>(band)];
  SleepUntil(done, [generation](std::uint32_t now) { return now == generation; });
}

void FadeWorkers::FinishLastRow(int band, std::uint32_t generation) {
  std::atomic<std::uint32_t>& done = lastRowDone_[static_cast<std::size_t>(band)];
  done.store(generation, std::memory_order_release);
  WakeAll(done);
}

void FadeWorkers::FinishBand() {
  CountDown(unfinished_);
}

int BandsFor(std::ptrdiff_t width, std::ptrdiff_t size, int threads) {
  if (width < 1 || size < kMinBandedPixels) return 1;
  const std::ptrdiff_t rows = size / width;
  return static_cast<int>(std::clamp<std::ptrdiff_t>(rows / kMinBandRows, 1, threads));
}

void FadeFrame(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size) {
  const FadePass& pass = ChosenFadePass();
  static const int threads = UsableCores();
  const int bands = BandsFor(width, size, threads);
  if (bands == 1) return pass.run(pixels, width, size);
  static FadeWorkers workers(threads - 1);
  workers.Run(pass, pixels, width, size, bands);
}
