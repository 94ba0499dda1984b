// Starts, keeps and dismisses the desktop mode's guard process on Windows
// (guard/mode_guard_win32.cpp). The two speak through a pair of events
// whose names only the program and its guard know: "ready", which the
// guard sets once it has recorded the display modes, and "done", which the
// program sets once its full screens have closed (the guard then sets the
// recorded modes again where the system gave back others). The guard
// waits on the program's process too, and restores the modes when that
// ends first.
#define _CRT_RAND_S
#include "display/sdl2_mode_guard.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "rtl/win32.h"

namespace vtr::display {
namespace {

// How long the guard may take to record the modes, and to exit once
// dismissed.
constexpr DWORD kReadyMs = 5000;
constexpr DWORD kExitMs = 2000;

struct Guard {
  HANDLE process = nullptr;
  HANDLE done = nullptr;
  int holds = 0;
};
Guard guard;
// Holds taken on a guard that has gone since: their releases end nothing.
int holds_of_gone_guard = 0;
// Why the guard went, until mode_guard_lost tells it.
std::string gone_guard;

void forget_guard() {
  if (guard.done) CloseHandle(guard.done);
  if (guard.process) CloseHandle(guard.process);
  guard = {};
}

// The guard lies beside the module (vtr.dll, or a program that links
// libvtr statically) that holds this code.
std::wstring guard_path() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&hold_desktop_mode), &module);
  return (rtl::ModuleFile(module).parent_path() / L"vtr-mode-guard.exe").wstring();
}

// A name no other process can guess or has taken: the program's id and 64
// bits from the system's random source.
std::wstring private_name() {
  unsigned int high = 0, low = 0;
  rand_s(&high);
  rand_s(&low);
  wchar_t name[64];
  std::swprintf(name, 64, L"Local\\vtr-mode-guard-%lu-%08x%08x",
                static_cast<unsigned long>(GetCurrentProcessId()), high, low);
  return name;
}

// A new event of that name (manual reset, not set); nullptr, and why, when
// it cannot be made or the name was taken.
HANDLE new_event(const std::wstring& name, std::string& why) {
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  const DWORD error = GetLastError();
  if (event && error != ERROR_ALREADY_EXISTS) return event;
  if (event) CloseHandle(event);
  why = "the mode guard's event cannot be made: " + rtl::SystemMessage(error);
  return nullptr;
}

// The guard inherits no handle of the program, and its working folder is
// its own, so that it keeps none of the program's folders in use.
HANDLE spawn(const std::wstring& path, const std::wstring& name, std::string& why) {
  std::wstring command = L"\"" + path + L"\" " + std::to_wstring(GetCurrentProcessId()) + L" " +
                         name;
  const std::wstring folder = std::filesystem::path(path).parent_path().wstring();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &started)) {
    why = "the mode guard " + rtl::Narrow(path) +
          " cannot start: " + rtl::SystemMessage(GetLastError());
    return nullptr;
  }
  CloseHandle(started.hThread);
  return started.hProcess;
}

// Waits for the guard's "ready"; false when it ends (it could not read the
// modes) or stays silent instead, and then it is ended.
bool ready(HANDLE process, HANDLE ready_event) {
  const HANDLE awaited[] = {ready_event, process};
  if (WaitForMultipleObjects(2, awaited, FALSE, kReadyMs) == WAIT_OBJECT_0) return true;
  TerminateProcess(process, 1);
  WaitForSingleObject(process, kExitMs);
  return false;
}

bool start(std::string& why) {
  const std::wstring path = guard_path();
  const std::wstring name = private_name();
  const HANDLE ready_event = new_event(name + L"-ready", why);
  if (!ready_event) return false;
  const HANDLE done = new_event(name + L"-done", why);
  const HANDLE process = done ? spawn(path, name, why) : nullptr;
  const bool recorded = process && ready(process, ready_event);
  CloseHandle(ready_event);
  if (recorded) {
    guard = {process, done, 0};
    return true;
  }
  if (process) {
    why = "the mode guard " + rtl::Narrow(path) + " cannot read the display's modes";
    CloseHandle(process);
  }
  if (done) CloseHandle(done);
  return false;
}

}  // namespace

bool hold_desktop_mode(std::string& why) {
  if (!guard.process && !start(why)) return false;
  ++guard.holds;
  return true;
}

// The Windows guard gives back the modes it recorded, and no other
// program's: it needs no word of the full screen's mode.
void desktop_mode_switched() {}

// The guard sets each display's recorded mode again where it differs
// (the system gave back the mode it keeps, which may not be the user's),
// then exits: the display has it when this returns. A guard found gone
// here concerned a full screen that has just closed: nothing is left to
// tell.
void release_desktop_mode() {
  if (holds_of_gone_guard > 0) {
    --holds_of_gone_guard;
    return;
  }
  if (!guard.process || --guard.holds > 0) return;
  SetEvent(guard.done);
  WaitForSingleObject(guard.process, kExitMs);
  forget_guard();
}

bool mode_guard_lost(std::string& why) {
  if (guard.process && WaitForSingleObject(guard.process, 0) == WAIT_OBJECT_0) {
    gone_guard = "the mode guard (process " + std::to_string(GetProcessId(guard.process)) +
                 ") has ended: should the program die, the display keeps the full screen's mode";
    holds_of_gone_guard += guard.holds;
    forget_guard();
  }
  if (gone_guard.empty()) return false;
  why.swap(gone_guard);
  gone_guard.clear();
  return true;
}

}  // namespace vtr::display
