/*
 * Runs the registered teardown at exit only if the process id still matches the one that
 * registered it.
 */
#include "exit_teardown.h"

#include <unistd.h>

#include <cstdlib>

namespace vtr {
namespace {

void (*registered)() = nullptr;
pid_t owner = 0;

void run_in_owner() {
  if (getpid() == owner) registered();
}

}  // namespace

void tear_down_at_exit(void (*teardown)()) {
  registered = teardown;
  owner = getpid();
  std::atexit(run_in_owner);
}

}  // namespace vtr
