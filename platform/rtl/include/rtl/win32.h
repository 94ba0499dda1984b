// What the Windows files of the platform layers share: text between UTF-8
// and Windows' UTF-16, module paths and system error messages.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace rtl {

// UTF-8 to UTF-16 and back; an invalid sequence becomes U+FFFD.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// The full path of a loaded module's file; null is the program itself.
std::filesystem::path ModuleFile(HMODULE module);

// The system's text for an error code (GetLastError), without its line
// break; "error N" where the system has none.
std::string SystemMessage(DWORD error);

}  // namespace rtl
