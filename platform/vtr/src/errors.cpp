#include "errors.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <set>

#include "console.h"
#include "vtr.h"

namespace vtr {
namespace {

// The last kRing errors' messages; an error value is kind | sequence number.
constexpr uint32_t kRing = 256;
constexpr uint32_t kSequenceMask = 0x0FFFFFFF;
// Past this many remembered messages the rule stops holding any back
// rather than grow without end.
constexpr size_t kMaxRecurring = 4096;

class Errors {
 public:
  uint32_t add(const std::string& message) {
    last_ = last_ == kSequenceMask ? 1 : last_ + 1;
    ring_[last_ % kRing] = message;
    return static_cast<uint32_t>(Kind::error) << 28 | last_;
  }

  // The message of a live error value, or nullptr.
  const std::string* find(uint32_t error) const {
    if (handle_kind_bits(error) != static_cast<uint32_t>(Kind::error)) return nullptr;
    uint32_t sequence = error & kSequenceMask;
    uint32_t age = (last_ - sequence) & kSequenceMask;
    if (sequence == 0 || last_ == 0 || age >= kRing) return nullptr;
    return &ring_[sequence % kRing];
  }

  // True the first time this call passes this message on (per-frame calls).
  bool first_time(const CallInfo& call, const std::string& message) {
    if (!call.per_frame || recurring_.size() >= kMaxRecurring) return true;
    return recurring_.insert(message).second;
  }

  void forget_recurring() { recurring_.clear(); }

  vtr_error_handler handler = nullptr;
  bool in_handler = false;

 private:
  std::array<std::string, kRing> ring_;
  uint32_t last_ = 0;
  std::set<std::string> recurring_;
};

Errors& errors() {
  static Errors e;
  return e;
}

void to_stderr(const std::string& message) {
  std::fprintf(stderr, "vtr error: %s\n", message.c_str());
}

}  // namespace

uint32_t raise(const CallInfo& call, const std::string& detail) {
  std::string message = std::string(call.name) + ": " + detail;
  log::line("error: " + message);
  Errors& e = errors();
  uint32_t error = e.add(message);
  if (e.first_time(call, message)) {
    // A handler whose own calls fail would otherwise be called again from
    // inside itself, without end: those errors go to stderr instead.
    if (e.handler && !e.in_handler) {
      e.in_handler = true;
      e.handler(error);
      e.in_handler = false;
    } else {
      to_stderr(message);
    }
  }
  return error;
}

void forget_recurring_errors() { errors().forget_recurring(); }

}  // namespace vtr

using namespace vtr;

extern "C" {

VTR_API void vtr_error_report(vtr_error error) {
  Call call(calls::error_report, Hex{error});
  const std::string* message = errors().find(error);
  std::string text = message ? *message
                             : "error " + hex(error) + ": no such error (stale or 0)";
  to_stderr(text);
  log::line("report: " + text);
  // The box gets a copy: showing it may run other calls that raise errors
  // and so reuse the ring's slot.
  if (message) show_message_box("vtr error", text);
  call.done();
}

VTR_API int32_t vtr_error_text(vtr_error error, char* buffer, int32_t size) {
  Call call(calls::error_text, Hex{error}, Address{buffer}, size);
  const std::string* message = errors().find(error);
  if (!message) return call.returns(0);
  if (buffer && size > 0) {
    size_t n = std::min(message->size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, message->data(), n);
    buffer[n] = '\0';
  }
  return call.returns(static_cast<int32_t>(message->size()));
}

VTR_API void vtr_set_error_handler(vtr_error_handler handler) {
  Call call(calls::set_error_handler, Address{reinterpret_cast<const void*>(handler)});
  errors().handler = handler;
  call.done();
}

}  // extern "C"
