#include "test_system.h"

#include <poll.h>

#include <cstdlib>

namespace test_system {

const char* const kNullDevice = "/dev/null";

const bool kHasEventSource = true;

bool set_env(const char* name, const char* value) {
  return (value ? setenv(name, value, 1) : unsetenv(name)) == 0;
}

bool readable_now(int descriptor) {
  pollfd watched{descriptor, POLLIN, 0};
  return descriptor >= 0 && poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN);
}

}  // namespace test_system
