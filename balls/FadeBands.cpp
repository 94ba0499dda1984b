#include "FadeBands.h"

#include <algorithm>

#include "FadeThreads.h"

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

// How long a thread spins on a word inside a pass before it sleeps: the
// bands are of a size, so one band mostly waits for another only briefly,
// and a thread that sleeps costs the one that wakes it a system call and
// itself the time to wake up (10 to 60 microseconds here), both on the
// pass's critical path.
constexpr std::chrono::microseconds kSpinInPass{200};
// Between passes the workers sleep, and wake again a little before the next
// pass is due (the time between the last two passes on from the last),
// spinning until it comes or until as long after it: a worker that is
// already awake costs the pass nothing to start. kEarly covers the timer's
// slack and the time to wake (50 and 10 to 60 microseconds); it is the same
// for slow frames, where waking costs the frame as much as ever and spinning
// longer would only burn the cores. A pass that comes sooner wakes the
// workers as before; one that comes later, or after more than
// kMaxPredictedPeriod, finds them asleep, as does an idle program: after the
// last pass each worker spins once, for 2 * kEarly at most, then sleeps.
constexpr std::chrono::microseconds kEarly{150};
constexpr std::chrono::microseconds kMaxPredictedPeriod{100000};
// Pauses between looks at the clock while spinning, and between offers of
// the core to another thread: where the machine is busy, the thread being
// waited for may be queued on the very core that spins for it.
constexpr int kPausesPerClockLook = 16;
constexpr int kPausesPerYield = 256;

int UsableCores() {
  const int cores = AffinityCpuCount();
  return std::clamp(cores > 0 ? cores : static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

bool IsZero(std::uint32_t count) { return count == 0; }

}  // namespace

void FadeWorkers::Signal::Store(std::uint32_t value) {
  value_.store(value);
  // A waiter counts itself among the sleepers before its last look at the
  // value (both sequentially consistent): either it sees this value, or this
  // sees it counted.
  if (sleepers_.load() != 0) WakeSleepers(value_);
}

void FadeWorkers::Signal::CountDown() {
  if (value_.fetch_sub(1) == 1 && sleepers_.load() != 0) WakeSleepers(value_);
}

template <class Until>
void FadeWorkers::Signal::Wait(Until until, Clock::time_point sleep_until, Clock::time_point spin_until) {
  std::uint32_t seen = value_.load();
  if (until(seen)) return;
  if (Clock::now() < sleep_until) Sleep(seen, sleep_until);
  for (int pauses = 0; !until(seen = value_.load()); ++pauses) {
    if (pauses % kPausesPerClockLook == 0 && Clock::now() >= spin_until) break;
    if (pauses % kPausesPerYield == kPausesPerYield - 1) std::this_thread::yield();
    SpinPause();
  }
  while (!until(seen)) {
    Sleep(seen, Clock::time_point::max());
    seen = value_.load();
  }
}

// Sleeps while the value is `seen`, up to `until` at most; returns at once
// when it has changed.
void FadeWorkers::Signal::Sleep(std::uint32_t seen, Clock::time_point until) {
  sleepers_.fetch_add(1);
  if (value_.load() == seen) {
    if (until == Clock::time_point::max()) {
      SleepWhileEqual(value_, seen);
    } else {
      SleepWhileEqual(value_, seen, until - Clock::now());
    }
  }
  sleepers_.fetch_sub(1);
}

template <class Until>
void FadeWorkers::Signal::WaitBriefly(Until until) {
  const Clock::time_point now = Clock::now();
  Wait(until, now, now + kSpinInPass);
}

FadeWorkers::FadeWorkers(int workers)
    : start_(static_cast<std::size_t>(std::max(workers, 0)) + 1),
      claimed_(static_cast<std::size_t>(std::max(workers, 0)) + 1),
      scratch_(static_cast<std::size_t>(std::max(workers, 0)) + 1),
      lastRowDone_(static_cast<std::size_t>(std::max(workers, 0)) + 1) {
  for (int band = 1; band <= workers; ++band) threads_.emplace_back(&FadeWorkers::Serve, this, band);
}

FadeWorkers::~FadeWorkers() {
  reading_.WaitBriefly(IsZero);
  stop_.store(true, std::memory_order_relaxed);
  Wake(workers() + 1, generation_ + 1);
  for (std::thread& thread : threads_) thread.join();
}

void FadeWorkers::Dispatch(int bands, BandWork work, void* context) {
  bands = std::clamp(bands, 1, workers() + 1);
  if (bands == 1) return work(context, 0);
  // The workers of the last pass have all taken their copy of its job.
  reading_.WaitBriefly(IsZero);
  job_ = {work, context, bands, ++generation_};
  const Clock::rep start = Clock::now().time_since_epoch().count();
  const Clock::rep last = lastStart_.exchange(start);
  period_.store(last == 0 ? 0 : start - last);
  unfinished_.Store(static_cast<std::uint32_t>(bands - 1));
  Wake(bands, generation_);
  work(context, 0);
  // A worker takes a while to wake: the caller goes on with the bands that
  // no worker has taken yet.
  for (int band = 1; band < bands; ++band) {
    if (!Claim(band, generation_)) continue;
    work(context, band);
    unfinished_.CountDown();
  }
  unfinished_.WaitBriefly(IsZero);
}

void FadeWorkers::Serve(int band) {
  std::uint32_t seen = 0;
  for (;;) {
    const Awake awake = ExpectNextPass();
    start_[static_cast<std::size_t>(band)].Wait([seen](std::uint32_t now) { return now != seen; }, awake.from,
                                                 awake.until);
    const Job job = job_;
    seen = job.generation;
    const bool stop = stop_.load(std::memory_order_relaxed);
    // The claim comes before the count, so that no claim for this pass can
    // come after the next pass has begun.
    const bool mine = !stop && band < job.bands && Claim(band, job.generation);
    reading_.CountDown();
    if (stop) return;
    if (!mine) continue;
    job.work(job.context, band);
    unfinished_.CountDown();
  }
}

// With no pass yet, or none lately, the worker sleeps until woken.
FadeWorkers::Awake FadeWorkers::ExpectNextPass() const {
  const Clock::duration period(period_.load());
  if (period <= Clock::duration::zero() || period > kMaxPredictedPeriod) {
    return {Clock::time_point::min(), Clock::time_point::min()};
  }
  const Clock::time_point due = Clock::time_point(Clock::duration(lastStart_.load())) + period;
  // Passes in quick succession need no more than an eighth of their time.
  const Clock::duration early = std::min<Clock::duration>(period / 8, kEarly);
  return {due - early, due + early};
}

void FadeWorkers::Wake(int bands, std::uint32_t generation) {
  reading_.Store(static_cast<std::uint32_t>(bands - 1));
  for (int band = 1; band < bands; ++band) start_[static_cast<std::size_t>(band)].Store(generation);
}

bool FadeWorkers::Claim(int band, std::uint32_t generation) {
  return claimed_[static_cast<std::size_t>(band)].exchange(generation, std::memory_order_acq_rel) != generation;
}

void FadeWorkers::Run(const FadePass& pass, std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size,
                      int bands) {
  // Rows 1 to `rows` hold covered pixels; the last may be cut short.
  const std::ptrdiff_t rows = (size - width - 1) / width;
  bands = static_cast<int>(std::clamp<std::ptrdiff_t>(bands, 1, std::min<std::ptrdiff_t>(workers() + 1, rows)));
  if (bands == 1) return pass.run(pixels, width, size);
  SizeScratch(width, bands);
  // The pass RunBands is about to begin.
  const FadeJob job{&pass, pixels, width, size, bands, generation_ + 1};
  auto fade = [this, &job](int band) { band == 0 ? FadeFirstBand(job) : FadeBand(job, band); };
  RunBands(bands, fade);
}

void FadeWorkers::SizeScratch(std::ptrdiff_t width, int bands) {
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
}

std::ptrdiff_t FadeWorkers::FirstRow(const FadeJob& job, int band) const {
  const std::ptrdiff_t rows = (job.size - job.width - 1) / job.width;
  return 1 + band * rows / job.bands;
}

// Band 0 starts from the true first row: it fades in place at once.
void FadeWorkers::FadeFirstBand(const FadeJob& job) {
  job.pass->run(job.pixels, job.width, (FirstRow(job, 1) + 1) * job.width);
  FinishLastRow(0, job.generation);
}

void FadeWorkers::FadeBand(const FadeJob& job, int band) {
  const FadePass& pass = *job.pass;
  const std::ptrdiff_t width = job.width;
  std::uint32_t* const pixels = job.pixels;
  auto row = [&](std::uint32_t* base, std::ptrdiff_t r) { return base + r * width; };
  // The band covers elements first * width to end - 1: whole rows, but for
  // the last band, whose last row may be cut short.
  const std::ptrdiff_t first = FirstRow(job, band);
  const std::ptrdiff_t end = band + 1 == job.bands ? job.size - width : FirstRow(job, band + 1) * width;
  // Below a band that has its last row already (a band the caller takes,
  // mostly), the band fades straight.
  if (lastRowDone_[static_cast<std::size_t>(band - 1)].Load() == job.generation)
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
}

void FadeWorkers::FadeWhole(const FadeJob& job, int band, std::ptrdiff_t first, std::ptrdiff_t end) {
  const std::ptrdiff_t width = job.width;
  job.pass->run(job.pixels + (first - 1) * width, width, end + width - (first - 1) * width);
  FinishLastRow(band, job.generation);
}

void FadeWorkers::WaitForLastRow(int band, std::uint32_t generation) {
  lastRowDone_[static_cast<std::size_t>(band)].WaitBriefly(
      [generation](std::uint32_t now) { return now == generation; });
}

void FadeWorkers::FinishLastRow(int band, std::uint32_t generation) {
  lastRowDone_[static_cast<std::size_t>(band)].Store(generation);
}

int BandsFor(std::ptrdiff_t width, std::ptrdiff_t size, int threads) {
  if (width < 1 || size < kMinBandedPixels) return 1;
  const std::ptrdiff_t rows = size / width;
  return static_cast<int>(std::clamp<std::ptrdiff_t>(rows / kMinBandRows, 1, threads));
}

int FrameFadeThreads() {
  static const int threads = UsableCores();
  return threads;
}

FadeWorkers& FrameFadeWorkers() {
  static FadeWorkers workers(FrameFadeThreads() - 1);
  return workers;
}

void FadeFrame(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size) {
  const FadePass& pass = ChosenFadePass();
  const int bands = BandsFor(width, size, FrameFadeThreads());
  if (bands == 1) return pass.run(pixels, width, size);
  FrameFadeWorkers().Run(pass, pixels, width, size, bands);
}
