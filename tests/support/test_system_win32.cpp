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

// libvtr's wakes come as a timer of the thread, WM_TIMER on its queue: the
// source (-1) is readable while one waits there. A wake "at once" is a
// timer of the shortest period (USER_TIMER_MINIMUM), which a look allows.
bool readable_within(int, int ms) {
  constexpr ULONGLONG kShortestTimer = 3 * USER_TIMER_MINIMUM;
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms) + kShortestTimer;
  for (;;) {
    MSG message;
    if (PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE)) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_TIMER,
                                MWMO_INPUTAVAILABLE);
  }
}

}  // namespace test_system
