#include "environment.h"

#include <cstdlib>

namespace vtr {

// secure_getenv answers null in a set-user-ID or set-group-ID program.
std::string env(const char* name) {
  const char* value = secure_getenv(name);
  return value ? value : "";
}

}  // namespace vtr
