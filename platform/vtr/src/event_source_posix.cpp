#include "event_source.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <limits>

namespace vtr {
namespace {

// An epoll descriptor is readable while any descriptor it watches is: it
// stands for all the consoles' display connections at once. A timer in it
// makes it readable when a wake is due.
class Source {
 public:
  Source() : epoll_(epoll_create1(EPOLL_CLOEXEC)) {
    if (epoll_ < 0) return;
    timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer_ >= 0) watch(timer_);
  }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  int descriptor() const { return epoll_; }

  void watch(int descriptor) const {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = descriptor;
    // Already watched (EEXIST) is fine.
    epoll_ctl(epoll_, EPOLL_CTL_ADD, descriptor, &event);
  }

  void forget(int descriptor) const {
    // Not watched (ENOENT) is fine.
    epoll_ctl(epoll_, EPOLL_CTL_DEL, descriptor, nullptr);
  }

  void wake_in(int32_t ms) {
    if (timer_ < 0) return;
    const int64_t due = now_ns() + (ms > 0 ? int64_t{ms} * 1'000'000 : 0);
    if (due >= due_) return;
    due_ = due;
    // An absolute time: one already past (at once) expires at once, where a
    // relative 0 would disarm the timer.
    itimerspec at{};
    at.it_value.tv_sec = static_cast<time_t>(due / 1'000'000'000);
    at.it_value.tv_nsec = static_cast<long>(due % 1'000'000'000);
    timerfd_settime(timer_, TFD_TIMER_ABSTIME, &at, nullptr);
  }

  void take() {
    if (timer_ < 0 || due_ == kNone) return;
    const itimerspec off{};
    timerfd_settime(timer_, 0, &off, nullptr);
    // Disarming leaves an expiry that came already readable: read it away.
    uint64_t expiries = 0;
    (void)!read(timer_, &expiries, sizeof expiries);
    due_ = kNone;
  }

 private:
  static constexpr int64_t kNone = std::numeric_limits<int64_t>::max();

  static int64_t now_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
  }

  int epoll_;
  int timer_ = -1;
  int64_t due_ = kNone;  // the armed wake, on the monotonic clock
};

Source& source() {
  static Source s;
  return s;
}

}  // namespace

int event_source() { return source().descriptor(); }

std::string event_source_failure() {
  return event_source() < 0 ? "the system gives no epoll descriptor" : "";
}

void watch_events(int descriptor) {
  if (descriptor < 0 || event_source() < 0) return;
  source().watch(descriptor);
}

void forget_events(int descriptor) {
  if (descriptor < 0 || event_source() < 0) return;
  source().forget(descriptor);
}

void wake_events_in(int32_t ms) { source().wake_in(ms); }

void take_wake() { source().take(); }

}  // namespace vtr
