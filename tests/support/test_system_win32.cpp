#include "test_system.h"

#include <windows.h>

#include <cstdlib>

namespace test_system {

const char* const kNullDevice = "NUL";

// Window messages come on the thread's queue, not on a descriptor.
const bool kHasEventSource = false;

// _putenv_s changes the C run-time's copy and the process's environment
// block (which libvtr reads) alike; an empty value removes the variable.
bool set_env(const char* name, const char* value) {
  return _putenv_s(name, value ? value : "") == 0;
}

// Nothing of libvtr is a descriptor to wait on here.
bool readable_within(int, int ms) {
  Sleep(static_cast<DWORD>(ms));
  return false;
}

}  // namespace test_system
