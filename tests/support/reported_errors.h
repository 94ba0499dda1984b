// The messages libvtr reported through the error handler, for every test
// of the toolkit (the headless tests' support installs it for them). Install
// record_error with vtr_set_error_handler and clear reported() before each
// test.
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
