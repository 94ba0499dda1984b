#include "exit_teardown.h"

#include <windows.h>

namespace vtr {

// Pinned, the module that holds this code (vtr.dll, or a program that
// links libvtr statically) stays loaded until the process ends.
void tear_down_at_exit(void (*)()) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&tear_down_at_exit), &module);
}

}  // namespace vtr
