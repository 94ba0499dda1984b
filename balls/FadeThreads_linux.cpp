// The fade's threads on Linux: private futexes and the scheduler's affinity.
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>

#include "FadeThreads.h"

namespace {

// The kernel compares a plain 32-bit integer at the word's address, so the atomic must be exactly
// that, with no lock of its own.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

std::uint32_t* Word(std::atomic<std::uint32_t>& word) { return reinterpret_cast<std::uint32_t*>(&word); }

void Wait(std::atomic<std::uint32_t>& word, std::uint32_t expected, const timespec* timeout) {
  // The result is dropped: a changed word, a signal, a timeout and a wake all just return, and the
  // caller rereads the word.
  syscall(SYS_futex, Word(word), FUTEX_WAIT_PRIVATE, expected, timeout, nullptr, 0);
}

}  // namespace

void SleepWhileEqual(std::atomic<std::uint32_t>& word, std::uint32_t expected) { Wait(word, expected, nullptr); }

void SleepWhileEqual(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::chrono::nanoseconds timeout) {
  // A negative time would make a timespec the kernel rejects.
  if (timeout <= std::chrono::nanoseconds::zero()) return;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  // This wait takes a relative time, with nanoseconds below one second: 1.5 s becomes 1 and
  // 500,000,000.
  const timespec relative{static_cast<time_t>(seconds.count()), static_cast<long>((timeout - seconds).count())};
  Wait(word, expected, &relative);
}

void WakeSleepers(std::atomic<std::uint32_t>& word) {
  // INT_MAX sets no practical limit on the sleepers woken; the private flag must match the one in
  // Wait.
  syscall(SYS_futex, Word(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

int AffinityCpuCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}
