// The fade's waits on Windows: WaitOnAddress on the words themselves (the
// system's own futex, Windows 8 and later).
#include "FadeWait.h"

#include <windows.h>

#include <bit>

namespace fade_wait {

void SleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t seen) {
  WaitOnAddress(&word, &seen, sizeof seen, INFINITE);
}

void WakeAll(std::atomic<std::uint32_t>& word) { WakeByAddressAll(&word); }

int ProcessCores() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
  return std::popcount(static_cast<unsigned long long>(process));
}

}  // namespace fade_wait
