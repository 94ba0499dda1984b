#include "vtr_test_support.h"

#include <cstdio>

#include "test_system.h"

namespace vtr::testing_support {

// The tests' consoles are on the headless backend however the tests are
// started (by ctest or by hand): set before main, before any console.
const bool kMemoryDisplay = test_system::set_env("VTR_DISPLAY", "memory");

std::string hex_of(uint32_t handle) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", handle);
  return text;
}

}  // namespace vtr::testing_support
