// The messages libvtr reported through the error handler, for the tests on
// a real display (the headless tests have their own support, which also
// pins the memory backend). Install record_error with
// vtr_set_error_handler and clear reported() before each test.
#pragma once

#include <string>
#include <vector>

#include "vtr.h"

inline std::vector<std::string>& reported() {
  static std::vector<std::string> messages;
  return messages;
}

inline void record_error(vtr_error error) {
  char text[512];
  vtr_error_text(error, text, sizeof text);
  reported().emplace_back(text);
}
