// What the toolkit's tests share: a handler that records the messages it
// is given, and a console on the memory backend.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reported_errors.h"
#include "vtr.h"

namespace vtr::testing_support {

// "0x10000001", as messages print handles.
std::string hex_of(uint32_t handle);

inline std::vector<std::string> take_errors() {
  std::vector<std::string> out;
  out.swap(reported());
  return out;
}

// Installs the recording handler; destroys what the test left alive.
class ToolkitTest : public testing::Test {
 protected:
  void SetUp() override {
    vtr_set_error_handler(record_error);
    reported().clear();
  }
  void TearDown() override {
    for (vtr_console c : consoles_) vtr_console_destroy(c);
    vtr_set_error_handler(nullptr);
  }

  // A new console on the memory backend (VTR_MEMORY_MODES as it is now).
  vtr_console make_console() {
    vtr_console c = vtr_console_create();
    EXPECT_NE(c, 0u) << testing::PrintToString(take_errors());
    consoles_.push_back(c);
    return c;
  }

  vtr_format xrgb() { return vtr_format_create_direct(32, 0xFF0000, 0xFF00, 0xFF, 0); }

  std::vector<vtr_console> consoles_;
};

}  // namespace vtr::testing_support
