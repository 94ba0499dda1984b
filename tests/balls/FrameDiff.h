// Frame comparisons that say where two frames differ, instead of printing
// the first pixels of each, which are most often the same.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "TestFrames.h"

// Success when frame holds want's pixels; otherwise how many pixels differ
// and the first of them, by its place, with both values.
inline testing::AssertionResult SamePixels(const GuardedFrame& frame,
                                           const std::vector<std::uint32_t>& want) {
  const std::vector<std::uint32_t> got = frame.copy();
  if (got.size() != want.size())
    return testing::AssertionFailure()
           << "the frame has " << got.size() << " pixels, the expected one " << want.size();
  std::size_t differ = 0, first = 0;
  for (std::size_t i = got.size(); i-- > 0;)
    if (got[i] != want[i]) {
      ++differ;
      first = i;
    }
  if (differ == 0) return testing::AssertionSuccess();
  char values[64];
  std::snprintf(values, sizeof values, "0x%08X where 0x%08X was expected", got[first], want[first]);
  const std::size_t width = static_cast<std::size_t>(frame.width());
  return testing::AssertionFailure() << differ << " of " << got.size() << " pixels differ; the first, ("
                                     << first % width << ", " << first / width << "), is " << values;
}

inline testing::AssertionResult SamePixels(const GuardedFrame& frame, const GuardedFrame& want) {
  return SamePixels(frame, want.copy());
}
