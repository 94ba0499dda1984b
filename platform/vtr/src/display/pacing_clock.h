// Keeps "synchronized update" at the display's pace where nothing else
// waits for the retrace (a software renderer, a window's own surface, a
// renderer that cannot be trusted to wait).
#pragma once

#include <chrono>

namespace vtr::display {

class PacingClock {
 public:
  using Clock = std::chrono::steady_clock;

  // The rate where the display does not say its own.
  static constexpr int kDefaultHertz = 60;

  // Starts counting periods of a display refreshing hertz times a second
  // (kDefaultHertz for 0 or less) from now.
  void start(int hertz);
  // Sleeps until one period after the last wait ended. Never spins and
  // never waits longer than one period: a frame that took longer than a
  // period starts the count again rather than hurrying the ones after it.
  void wait();
  // For a renderer that says it waits for the retrace: call after each of
  // its presents; true once 8 presents in a row came less than half a
  // period apart, when it does not wait after all and wait() must pace.
  bool ran_ahead();
  Clock::duration period() const { return period_; }

 private:
  static constexpr int kPresentsAhead = 8;

  Clock::duration period_{};
  Clock::time_point next_{};
  Clock::time_point last_present_{};
  int ahead_ = 0;
};

}  // namespace vtr::display
