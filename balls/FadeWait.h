// What the fade's threads ask of the system, in a file per system: sleeping
// on a word until it changes, waking its sleepers, and how many cores the
// process may run on.
#pragma once

#include <atomic>
#include <cstdint>

namespace fade_wait {

// Sleeps while `word` still holds `seen`; the system checks that before the
// thread sleeps, so a change made meanwhile is never slept through. May
// return early: the caller looks at the word again.
void SleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t seen);

// Wakes every thread sleeping on `word`.
void WakeAll(std::atomic<std::uint32_t>& word);

// The processors this process may run on, or 0 when the system does not say.
int ProcessCores();

}  // namespace fade_wait
