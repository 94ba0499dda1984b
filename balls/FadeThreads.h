// What the fade's worker threads need from the system: sleeping on a 32-bit
// word until another thread changes it, waking the threads asleep on it, a
// hint for spin loops, and the number of CPUs the process may run on. One
// file per system implements it (FadeThreads_linux.cpp on futexes,
// FadeThreads_win32.cpp on WaitOnAddress), chosen by the build.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// Sleeps while `word` holds `expected`, at most `timeout` when one is given.
// The system checks the word as it puts the thread to sleep, so a change
// made before cannot be missed; it may return early and for no reason, so
// callers look at the word again.
void SleepWhileEqual(std::atomic<std::uint32_t>& word, std::uint32_t expected);
void SleepWhileEqual(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::chrono::nanoseconds timeout);

// Wakes every thread asleep on `word`.
void WakeSleepers(std::atomic<std::uint32_t>& word);

// One pause in a spin loop: lets the core know the thread only waits.
void SpinPause();

// The CPUs this process may run on (its affinity), or 0 when the system does
// not say.
int AffinityCpuCount();
