#include "environment.h"

#include <windows.h>

#include "rtl/win32.h"

namespace vtr {

// The process's own environment block, in UTF-16, whatever the C run-time
// keeps. Windows has no set-user-ID programs: a process runs with the
// rights of whoever started it.
std::string env(const char* name) {
  const std::wstring wide_name = rtl::Widen(name);
  std::wstring value(64, L'\0');
  for (;;) {
    const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                 static_cast<DWORD>(value.size()));
    if (length == 0) return "";  // unset, or set to nothing
    if (length < value.size()) {
      value.resize(length);
      return rtl::Narrow(value);
    }
    value.resize(length);  // the size it needs, with its terminator
  }
}

}  // namespace vtr
