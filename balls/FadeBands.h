// The fade pass split into horizontal bands that run side by side on
// persistent worker threads, with the frame of the plain pass, bit for bit.
//
// Each row's new values depend on the new row above (and, through the left
// neighbour of its first pixel, on the last new pixel of that row), so a
// band cannot start from the true values until the band above has finished.
// What it does not know is one row of new values, each between 0 and 254,
// and every step of the rule is monotone in every input. So a band first
// fades copies of its first rows twice, with that row set to all 0 and to
// all 254: the true rows lie between the two runs, byte for byte, and from
// the first row where the two runs agree on every pixel on, that row and
// every row after it are exact whatever the row above really holds. The band
// writes that row and fades the rest of itself in place from there. Once the
// band above has its last row (and with it has read the band's first row,
// as its last row's neighbours below, for the last time: nothing is written
// there before), the band fades the few rows before that point again from
// the true row above, while the band above may still be doing the same. When
// the runs do not agree within a few rows (flat areas can keep them one
// apart forever), the band waits for the last row of the band above and
// fades all its rows the plain way.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "FadePasses.h"

class FadeWorkers {
 public:
  // Starts `workers` threads (0 or more), which sleep until a pass wakes
  // them.
  explicit FadeWorkers(int workers);
  ~FadeWorkers();
  FadeWorkers(const FadeWorkers&) = delete;
  FadeWorkers& operator=(const FadeWorkers&) = delete;

  int workers() const { return static_cast<int>(threads_.size()); }

  // Fades as pass.run(pixels, width, size) does, bit for bit, in `bands`
  // bands of whole rows, through RunBands. Bands are capped at workers() + 1
  // and at the rows the pass covers. Requires width >= 1 and
  // size - width > width.
  void Run(const FadePass& pass, std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size, int bands);

  // Calls work(band) for every band from 0 to bands - 1 (capped at
  // workers() + 1): band 0 on the calling thread, band b on worker b - 1 or,
  // when the caller gets there first (it takes the bands that no worker has
  // taken once its own is done), on the caller. Returns when every band is
  // done. The fade runs on it; so can work to be compared with the fade on
  // the same threads. Called from one thread at a time.
  template <class Work>
  void RunBands(int bands, Work& work) {
    Dispatch(bands, [](void* context, int band) { (*static_cast<Work*>(context))(band); }, &work);
  }

 private:
  using Clock = std::chrono::steady_clock;
  using BandWork = void (*)(void* context, int band);

  // What the workers are to run, written by the caller only once every
  // worker woken for the last pass has taken its copy (reading_ is 0).
  struct Job {
    BandWork work = nullptr;
    void* context = nullptr;
    int bands = 0;
    std::uint32_t generation = 0;
  };
  // The fade's part of a pass.
  struct FadeJob {
    const FadePass* pass;
    std::uint32_t* pixels;
    std::ptrdiff_t width, size;
    int bands;
    std::uint32_t generation;
  };
  // A band's copies of its first rows; kept from pass to pass, so that
  // nothing is allocated while the width stays.
  struct Scratch {
    std::unique_ptr<std::uint32_t[]> low, high, redo;
    std::ptrdiff_t width = 0;
  };
  // A word that threads wait on: a waiter looks at it, may sleep, may spin,
  // and sleeps in the system when it must wait longer; whoever changes it
  // wakes the sleepers, with no system call when there are none. One to a
  // cache line, so that a thread spinning on one is not disturbed by writes
  // to the next.
  class alignas(64) Signal {
   public:
    std::uint32_t Load() const { return value_.load(); }
    void Store(std::uint32_t value);
    // Takes one off and wakes the sleepers when that makes 0.
    void CountDown();
    // Returns once until(value) holds: asleep up to sleep_until, spinning
    // from then up to spin_until, asleep again from then on.
    template <class Until>
    void Wait(Until until, Clock::time_point sleep_until, Clock::time_point spin_until);
    // Waits inside a pass: spinning for a short while, then asleep.
    template <class Until>
    void WaitBriefly(Until until);

   private:
    void Sleep(std::uint32_t seen, Clock::time_point until);

    std::atomic<std::uint32_t> value_{0};
    std::atomic<std::uint32_t> sleepers_{0};
  };
  // When a worker is to be awake for the next pass, and until when it waits
  // for it awake.
  struct Awake {
    Clock::time_point from, until;
  };

  void Dispatch(int bands, BandWork work, void* context);
  void Serve(int band);
  Awake ExpectNextPass() const;
  // Wakes the workers of bands 1 to bands - 1 for the pass `generation`.
  void Wake(int bands, std::uint32_t generation);
  // Whether this call is the first to take the band in this generation.
  bool Claim(int band, std::uint32_t generation);
  void SizeScratch(std::ptrdiff_t width, int bands);
  void FadeFirstBand(const FadeJob& job);
  void FadeBand(const FadeJob& job, int band);
  // Fades the band from the final last row of the band above.
  void FadeWhole(const FadeJob& job, int band, std::ptrdiff_t first, std::ptrdiff_t end);
  // A band's last row is final, and the band reads the next band's first
  // row no more, before its own first rows are.
  void WaitForLastRow(int band, std::uint32_t generation);
  void FinishLastRow(int band, std::uint32_t generation);
  std::ptrdiff_t FirstRow(const FadeJob& job, int band) const;

  std::vector<std::thread> threads_;
  std::uint32_t generation_ = 0;  // the last pass begun; the caller's alone
  Job job_;
  std::vector<Signal> start_;  // per band: the pass its worker is to take
  Signal reading_;             // woken workers that have not yet copied job_
  std::atomic<bool> stop_{false};
  std::vector<std::atomic<std::uint32_t>> claimed_;  // per band: the last generation it was taken in
  Signal unfinished_;                                // bands of the current pass still at work
  // When the last pass began and how long after the one before it, in the
  // steady clock's ticks; 0 while unknown.
  std::atomic<Clock::rep> lastStart_{0}, period_{0};
  // The fade's own state.
  std::vector<Scratch> scratch_;      // per band; band 0 needs none
  std::vector<Signal> lastRowDone_;  // per band: the last generation it did so
};

// The bands worth using for a frame when `threads` threads can take one:
// 1 for frames where waking the workers costs more than it saves.
int BandsFor(std::ptrdiff_t width, std::ptrdiff_t size, int threads);

// The threads Tfader's fade may use: the CPUs the process may run on, at
// most 16.
int FrameFadeThreads();
// Its workers, one fewer than those threads: started at the first use and
// kept until the program ends.
FadeWorkers& FrameFadeWorkers();

// The fade of Tfader: the chosen pass, in bands on every core the process
// may use when the frame is large enough (the workers start at the first
// such frame).
void FadeFrame(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size);
