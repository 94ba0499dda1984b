#include "vtr_test_support.h"

#include <cstdio>
#include <cstdlib>

namespace vtr::testing_support {

// The tests' consoles are on the headless backend however the tests are
// started (by ctest or by hand): set before main, before any console.
const bool kMemoryDisplay = setenv("VTR_DISPLAY", "memory", 1) == 0;

std::string hex_of(uint32_t handle) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", handle);
  return text;
}

}  // namespace vtr::testing_support
