// Error values: a failing call raises one, which logs its message and hands
// it to the program's handler (or prints it on stderr).
//
// Recurring errors: a call made every frame (CallInfo::per_frame) that
// fails the same way every frame would bury the user in reports, so a
// message that such a call has already passed on is only logged, until a
// console opens successfully (forget_recurring_errors).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "call.h"
#include "calls.h"
#include "handles.h"

namespace vtr {

// Error values: kind | sequence number (28 bits), each naming the message
// it was made for while it is among the last kRing. When the numbers run
// out, every later error gets the last one, which then names the newest
// message: no older value ever comes round to name another error.
class ErrorValues {
 public:
  static constexpr uint32_t kRing = 256;
  static constexpr uint32_t kLastSequence = 0x0FFFFFFF;

  // last: the sequence number already used (tests start near the end).
  explicit ErrorValues(uint32_t last = 0) : last_(last) {}

  uint32_t add(const std::string& message);

  // The message of a live error value, or nullptr.
  const std::string* find(uint32_t error) const;

 private:
  std::array<std::string, kRing> ring_;
  uint32_t last_;
};

// Raises "<call name>: <detail>"; returns the error value. The handler runs
// inside: callers raise last, touching no object afterwards.
uint32_t raise(const CallInfo& call, const std::string& detail);

// Raises and returns 0: `return fail(call, "...");`.
inline int32_t fail(const CallInfo& call, const std::string& detail) {
  raise(call, detail);
  return 0;
}

// Something the user should know that is not a call's error: to the log
// ("note: ...") and to stderr.
void note(const std::string& message);

// A console opened successfully: recurring messages may be passed on again.
void forget_recurring_errors();

// The live object of table named by handle; nullptr after raising
// "<kind> <handle>: <why>" for call.
template <class Table>
auto* lookup(Table& table, uint32_t handle, const CallInfo& call) {
  auto* object = table.find(handle);
  if (!object)
    raise(call, std::string(kind_name(Table::kind)) + " " + hex(handle) + ": " +
                    why_not_live(handle, Table::kind));
  return object;
}

}  // namespace vtr
