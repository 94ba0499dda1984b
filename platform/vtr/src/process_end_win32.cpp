#include "process_end.h"

#include <windows.h>

#include <atomic>

namespace vtr {
namespace {

std::atomic<bool> ending{false};

}  // namespace

// Pinned, the library stays loaded whatever FreeLibrary calls the program
// makes: its DLL_PROCESS_DETACH comes only at the process's end.
void at_process_end(void (*)()) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&at_process_end), &module);
}

bool process_ending() { return ending.load(); }

}  // namespace vtr

// vtr.dll's entry point, called before the C run-time's own handling of each
// event (at DLL_PROCESS_DETACH, before the exit-time code of the library's
// statics runs). A detach with reserved set is the process ending.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && reserved) vtr::ending = true;
  return TRUE;
}
