#include "vtr_test_support.h"

namespace vtr::testing_support {

std::vector<std::string>& handled() {
  static std::vector<std::string> messages;
  return messages;
}

void record_error(vtr_error error) {
  char text[512];
  vtr_error_text(error, text, sizeof text);
  handled().push_back(text);
}

}  // namespace vtr::testing_support
