/*
 * Sleeps to period deadlines and counts early presents; start sets the period and the time marks
 * that wait and ran_ahead measure from.
 */
#include "display/pacing_clock.h"

#include <thread>

namespace vtr::display {

void PacingClock::start(int hertz) {
  if (hertz <= 0) hertz = kDefaultHertz;
  period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / hertz;
  next_ = last_present_ = Clock::now();
  ahead_ = 0;
}

void PacingClock::wait() {
  const Clock::time_point now = Clock::now();
  next_ += period_;
  if (next_ <= now) {
    next_ = now;
    return;
  }
  std::this_thread::sleep_until(next_);
}

bool PacingClock::ran_ahead() {
  const Clock::time_point now = Clock::now();
  // At 60 Hz a gap under about 8.3 ms counts; one longer gap resets the run.
  ahead_ = now - last_present_ < period_ / 2 ? ahead_ + 1 : 0;
  last_present_ = now;
  return ahead_ >= kPresentsAhead;
}

}  // namespace vtr::display
