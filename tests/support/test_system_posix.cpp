#include "test_system.h"

#include <poll.h>

#include <cstdlib>

namespace test_system {

const char* const kNullDevice = "/dev/null";

const bool kHasEventSource = true;

bool set_env(const char* name, const char* value) {
  return (value ? setenv(name, value, 1) : unsetenv(name)) == 0;
}

// poll ignores a negative descriptor: it only waits.
bool readable_within(int descriptor, int ms) {
  pollfd watched{descriptor, POLLIN, 0};
  return poll(&watched, 1, ms) == 1 && (watched.revents & POLLIN);
}

}  // namespace test_system
