// One logged call: the public entry points wrap their work in a Call, which
// refuses a call from a second thread, and writes "Name(arguments) = result"
// to the log when the call returns. Arguments are kept as given and
// formatted only if logging is on then, so a call that turns logging on is
// logged too.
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

// "0x10000001": handles and masks in messages and in the log.
std::string hex(uint32_t value);

std::string show(int32_t value);
std::string show(Hex value);
std::string show(Text value);
std::string show(Address value);

template <class... A>
class Call {
 public:
  explicit Call(const CallInfo& info, A... args) : info_(info), args_(args...) {
    check_thread();
  }

  int32_t returns(int32_t result) {
    write(&result);
    return result;
  }
  uint32_t returns(Hex result) {
    write(&result);
    return result.value;
  }
  void* returns(void* result) {
    const Address address{result};
    write(&address);
    return result;
  }
  void done() { write<int32_t>(nullptr); }

 private:
  // Formats the line, result included, only while logging is on: calls made
  // every frame cost nothing more when it is off.
  template <class R>
  void write(const R* result) const {
    if (log::on()) {
      std::string arguments;
      std::apply([&](const auto&... arg) {
        ((arguments += (arguments.empty() ? "" : ", ") + show(arg)), ...);
      }, args_);
      std::string text = std::string(info_.name) + "(" + arguments + ")";
      if (result) text += " = " + show(*result);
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
