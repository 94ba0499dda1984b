// The program's one pseudo-random generator.
//
// Every caller draws from the same stream, so a run that sets the seed and
// then makes the same requests in the same order sees the same numbers.
#pragma once

#include <chrono>
#include <cstdint>

namespace rtl {

// Restarts the stream: the draws after SetRandomSeed(s) are the same every
// time for the same s.
void SetRandomSeed(std::uint32_t seed);

// Seeds the stream from the clock: the UTC time of day in milliseconds.
void Randomize();

// A uniformly distributed integer from 0 to n - 1, without modulo bias;
// 0 for n <= 0, which takes nothing from the stream.
std::int32_t Random(std::int32_t n);

// The UTC time of day of t in milliseconds:
// ((hour * 60 + minute) * 60 + second) * 1000 + millisecond.
std::uint32_t MillisecondOfDay(std::chrono::system_clock::time_point t);

}  // namespace rtl
