// Keeps "synchronized update" at the display's pace where nothing else
// waits for the retrace (a software renderer, a window's own surface, a
// renderer that cannot be trusted to wait).
#pragma once

#include <chrono>
#include <thread>

namespace vtr::display {

// The time a pacing clock keeps: the steady clock, and sleeping on it.
struct SteadyTime {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point now() { return Clock::now(); }
  static void sleep_until(Clock::time_point until) { std::this_thread::sleep_until(until); }
};

// Time gives now() and sleep_until(time_point), as SteadyTime does (tests
// give a time of their own).
template <class Time>
class BasicPacingClock {
 public:
  using TimePoint = decltype(Time::now());
  using Duration = typename TimePoint::duration;

  // The rate where the display does not say its own.
  static constexpr int kDefaultHertz = 60;

  // Starts counting periods of a display refreshing hertz times a second
  // (kDefaultHertz for 0 or less) from now.
  void start(int hertz) {
    if (hertz <= 0) hertz = kDefaultHertz;
    period_ = std::chrono::duration_cast<Duration>(std::chrono::seconds(1)) / hertz;
    next_ = last_present_ = Time::now();
    ahead_ = 0;
  }

  // Sleeps until one period after the last wait ended. Never spins and
  // never waits longer than one period: a frame that took longer than a
  // period starts the count again rather than hurrying the ones after it.
  void wait() {
    const TimePoint now = Time::now();
    next_ += period_;
    if (next_ <= now) {
      next_ = now;
      return;
    }
    Time::sleep_until(next_);
  }

  // For a renderer that says it waits for the retrace: call after each of
  // its presents; true once 8 presents in a row came less than half a
  // period apart, when it does not wait after all and wait() must pace.
  bool ran_ahead() {
    const TimePoint now = Time::now();
    ahead_ = now - last_present_ < period_ / 2 ? ahead_ + 1 : 0;
    last_present_ = now;
    return ahead_ >= kPresentsAhead;
  }

 private:
  static constexpr int kPresentsAhead = 8;

  Duration period_{};
  TimePoint next_{};
  TimePoint last_present_{};
  int ahead_ = 0;
};

using PacingClock = BasicPacingClock<SteadyTime>;

}  // namespace vtr::display
