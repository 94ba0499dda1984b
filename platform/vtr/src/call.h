// One exported call: every public entry point is
//     return Call(calls::name, arguments...).run(failure, [&](const CallInfo& info) {
//       ...the call's work, returning its result...
//     });
// which refuses a call from a second thread, writes "Name(arguments) =
// result" to the log when the call returns, and turns an exception raised
// inside into an error of the call, which then returns failure. Arguments
// are kept as given and formatted only if logging is on then, so a call
// that turns logging on is logged too.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "calls.h"
#include "log.h"

namespace vtr {

struct Hex { uint32_t value; };        // handles, masks: 0x10000001
struct Text { const char* value; };    // quoted, escaped; NULL as NULL
struct Address { const void* value; }; // pointers: 0x7f00..., NULL

// Thrown by a Call made on a thread other than the one of libvtr's first
// call: libvtr keeps no locks, so it is used from one thread only.
struct WrongThread {};

// Throws WrongThread unless this is the thread of libvtr's first call.
void check_thread();

// Declared in errors.h, which builds on this file.
uint32_t raise(const CallInfo& call, const std::string& detail);

// From inside a catch: the exception becomes an error of call (out of
// memory, say), except a call from a second thread (WrongThread), which is
// only refused with a message on stderr. Defined in errors.cpp.
void failed_call(const CallInfo& call) noexcept;

// "0x10000001": handles and masks in messages and in the log.
std::string hex(uint32_t value);

std::string show(int32_t value);
std::string show(Hex value);
std::string show(Text value);
std::string show(Address value);

template <class... A>
class Call {
 public:
  explicit Call(const CallInfo& info, A... args) : info_(info), args_(args...) {}

  // Runs body(info) and returns its result, logged as the call's; failure
  // when the call is refused or body throws.
  template <class R, class Body>
  R run(R failure, Body&& body) noexcept {
    try {
      check_thread();
      const R result = body(info_);
      write(logged(result));
      return result;
    } catch (...) {
      failed_call(info_);
      return failure;
    }
  }

  // The same for a call without a result: its line has none.
  template <class Body>
  void run(Body&& body) noexcept {
    try {
      check_thread();
      body(info_);
      write();
    } catch (...) {
      failed_call(info_);
    }
  }

 private:
  // Results as the log shows them: numbers as they are, every unsigned
  // result is a handle, and addresses.
  static int32_t logged(int32_t result) { return result; }
  static Hex logged(uint32_t result) { return {result}; }
  static Address logged(void* result) { return {result}; }

  // Formats the line, with the result if there is one, only while logging
  // is on: calls made every frame cost nothing more when it is off.
  template <class... R>
  void write(const R&... result) const {
    if (log::on()) {
      std::string arguments;
      std::apply([&](const auto&... arg) {
        ((arguments += (arguments.empty() ? "" : ", ") + show(arg)), ...);
      }, args_);
      std::string text = std::string(info_.name) + "(" + arguments + ")";
      ((text += " = " + show(result)), ...);
      log::line(text);
    }
    // A log that cannot be opened or written is reported once, as an error
    // of the call that found it out.
    if (log::failed()) raise(info_, log::take_failure());
  }

  const CallInfo& info_;
  std::tuple<A...> args_;
};

}  // namespace vtr
