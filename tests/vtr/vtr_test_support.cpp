#include "vtr_test_support.h"

#include <cstdio>
#include <cstdlib>

namespace vtr::testing_support {

// The tests' consoles are on the headless backend however the tests are
// started (by ctest or by hand): set before main, before any console.
const bool kMemoryDisplay = setenv("VTR_DISPLAY", "memory", 1) == 0;

std::vector<std::string>& handled() {
  static std::vector<std::string> messages;
  return messages;
}

std::string hex_of(uint32_t handle) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", handle);
  return text;
}

void record_error(vtr_error error) {
  char text[512];
  vtr_error_text(error, text, sizeof text);
  handled().push_back(text);
}

}  // namespace vtr::testing_support
