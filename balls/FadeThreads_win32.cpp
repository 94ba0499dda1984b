// The fade's threads on Windows: WaitOnAddress (synchronization library) and
// the process's affinity mask.
#include <windows.h>

#include <bit>

#include "FadeThreads.h"

namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

void Wait(std::atomic<std::uint32_t>& word, std::uint32_t expected, DWORD milliseconds) {
  WaitOnAddress(reinterpret_cast<volatile VOID*>(&word), &expected, sizeof expected, milliseconds);
}

}  // namespace

void SleepWhileEqual(std::atomic<std::uint32_t>& word, std::uint32_t expected) { Wait(word, expected, INFINITE); }

// Windows counts a timeout in whole milliseconds: rounded down, so that a
// thread that must be awake by then is not woken late; under a millisecond
// it does not sleep at all.
void SleepWhileEqual(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::chrono::nanoseconds timeout) {
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
  if (milliseconds <= 0) return;
  Wait(word, expected, milliseconds >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(milliseconds));
}

void WakeSleepers(std::atomic<std::uint32_t>& word) { WakeByAddressAll(&word); }

void SpinPause() { YieldProcessor(); }

int AffinityCpuCount() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
  return std::popcount(static_cast<unsigned long long>(process));
}
