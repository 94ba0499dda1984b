// The fade's waits on Linux: futexes on the words themselves.
#include "FadeWait.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

namespace fade_wait {

namespace {

std::uint32_t* Word(std::atomic<std::uint32_t>& word) { return reinterpret_cast<std::uint32_t*>(&word); }

}  // namespace

void SleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t seen) {
  // The null timeout sets no time limit; if the word no longer holds seen, the call returns at
  // once.
  syscall(SYS_futex, Word(word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

void WakeAll(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, Word(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

int ProcessCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Pid 0 reads the calling thread's own mask; a failure, such as a mask larger than cpu_set_t,
  // gives 0.
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

}  // namespace fade_wait
