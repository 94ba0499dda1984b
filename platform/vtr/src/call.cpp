#include "call.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>

#include "quote.h"

namespace vtr {

void check_thread() {
  // Decided once per thread: the first thread to get here owns libvtr. A
  // constant-initialised thread_local needs no guard on each call.
  static std::atomic<bool> owned{false};
  thread_local signed char owner = 0;  // 1 owner, -1 another thread, 0 not known yet
  if (owner == 0) owner = owned.exchange(true) ? -1 : 1;
  if (owner < 0) throw WrongThread{};
}

std::string show(int32_t value) { return std::to_string(value); }

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string show(Hex value) { return hex(value.value); }

std::string show(Text value) { return value.value ? quoted(value.value) : "NULL"; }

std::string show(Address value) {
  if (!value.value) return "NULL";
  // As glibc prints %p, on every system (msvcrt's %p has no 0x, and pads).
  char text[24];
  std::snprintf(text, sizeof text, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(value.value));
  return text;
}

}  // namespace vtr
