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
  // bands of whole rows: the first on the calling thread, band b on worker
  // b - 1 or, when the caller gets there first, on the caller. Returns when
  // every band is done. Bands are capped at workers() + 1
  // and at the rows the pass covers. Requires width >= 1 and
  // size - width > width. Called from one thread at a time.
  void Run(const FadePass& pass, std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size, int bands);

 private:
  struct Job {
    const FadePass* pass = nullptr;
    std::uint32_t* pixels = nullptr;
    std::ptrdiff_t width = 0, size = 0;
    int bands = 0;
    std::uint32_t generation = 0;
  };
  // A band's copies of its first rows; kept from pass to pass, so that
  // nothing is allocated while the width stays.
  struct Scratch {
    std::unique_ptr<std::uint32_t[]> low, high, redo;
    std::ptrdiff_t width = 0;
  };

  void Serve(int band);
  // Wakes the workers of bands 1 to bands - 1 for the pass `generation`.
  void Wake(int bands, std::uint32_t generation);
  // Whether this call is the first to take the band in this generation.
  bool Claim(int band, std::uint32_t generation);
  void FadeBand(const Job& job, int band);
  // Fades the band from the final last row of the band above.
  void FadeWhole(const Job& job, int band, std::ptrdiff_t first, std::ptrdiff_t end);
  // A band's last row is final, and the band reads the next band's first
  // row no more, before its own first rows are.
  void WaitForLastRow(int band, std::uint32_t generation);
  void FinishLastRow(int band, std::uint32_t generation);
  void FinishBand();
  std::ptrdiff_t FirstRow(const Job& job, int band) const;

  std::vector<std::thread> threads_;
  std::vector<Scratch> scratch_;  // per band; band 0 needs none
  // The current pass, written by the caller only once every worker woken
  // for the last one has taken its copy (reading_ is 0).
  Job job_;
  std::vector<std::atomic<std::uint32_t>> start_;  // per band: the pass its worker is to take; it sleeps on it
  std::atomic<std::uint32_t> reading_{0};          // woken workers that have not yet copied job_
  std::atomic<bool> stop_{false};
  std::vector<std::atomic<std::uint32_t>> claimed_;      // per band: the last generation it was taken in
  std::vector<std::atomic<std::uint32_t>> lastRowDone_;  // per band: the last generation it did so
  std::atomic<std::uint32_t> unfinished_{0};             // bands of the current pass still at work
};

// The bands worth using for a frame when `threads` threads can take one:
// 1 for frames where waking the workers costs more than it saves.
int BandsFor(std::ptrdiff_t width, std::ptrdiff_t size, int threads);

// The fade of Tfader: the chosen pass, in bands on every core the process
// may use when the frame is large enough. The workers are started at the
// first such frame and kept until the program ends.
void FadeFrame(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size);
