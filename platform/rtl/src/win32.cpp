/*
 * Gets variable-length text out of Windows, sizing each result by a measuring call, by retrying
 * with a larger buffer or by letting the system allocate it.
 */
#include "rtl/win32.h"

#include <vector>

namespace rtl {

std::wstring Widen(std::string_view text) {
  // The conversion call fails on a length of 0, so empty text returns here.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // With an explicit length the view needs no terminator and the count includes none: the two
  // bytes of "é" give 1.
  std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::string narrow(WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr),
                     '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), static_cast<int>(narrow.size()),
                      nullptr, nullptr);
  return narrow;
}

std::filesystem::path ModuleFile(HMODULE module) {
  // A path may be longer than MAX_PATH: grow until it fits (the call
  // truncates and returns the buffer's size when it does not).
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (size == 0) return {};
    // Success returns the length without the terminator: in 260 units, 259 characters fit, while
    // 260 means truncation and a retry with 520.
    if (size < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), size));
    buffer.resize(buffer.size() * 2);
  }
}

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // On failure text stays null and size 0, which leads to "error N" below.
  std::wstring message(text ? text : L"", size);
  LocalFree(text);
  // Also drops the closing full stop.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.'))
    message.pop_back();
  return message.empty() ? "error " + std::to_string(error) : Narrow(message);
}

}  // namespace rtl
