#include "display/pacing_clock.h"

#include <thread>

namespace vtr::display {

void PacingClock::start(int hertz) {
  if (hertz <= 0) hertz = kDefaultHertz;
  period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / hertz;
  next_ = Clock::now();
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

}  // namespace vtr::display
