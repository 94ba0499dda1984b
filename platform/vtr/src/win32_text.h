// Texts between libvtr (UTF-8) and Windows (UTF-16), and the system's own
// words for an error code: what the Windows files of libvtr share.
#pragma once

#include <windows.h>

#include <string>

namespace vtr::win32 {

// text (UTF-8) as Windows takes it; bytes that are not UTF-8 become U+FFFD.
std::wstring widen(const std::string& text);

// text (UTF-16) as UTF-8.
std::string narrow(const std::wstring& text);

// What the system says error means ("The system cannot find the path
// specified"), without its closing full stop and line end; the number
// when the system has no text for it.
std::string system_message(DWORD error);

}  // namespace vtr::win32
