#include "errors.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <set>

#include "console.h"
#include "vtr.h"

namespace vtr {
namespace {

// Past this many remembered messages the rule stops holding any back
// rather than grow without end.
constexpr size_t kMaxRecurring = 4096;

class Errors {
 public:
  // True the first time this call passes this message on (per-frame calls).
  bool first_time(const CallInfo& call, const std::string& message) {
    if (!call.per_frame || recurring_.size() >= kMaxRecurring) return true;
    return recurring_.insert(message).second;
  }

  void forget_recurring() { recurring_.clear(); }

  ErrorValues values;
  vtr_error_handler handler = nullptr;
  bool in_handler = false;

 private:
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

void note(const std::string& message) {
  log::line("note: " + message);
  std::fprintf(stderr, "vtr: %s\n", message.c_str());
}

uint32_t ErrorValues::add(const std::string& message) {
  if (last_ < kLastSequence) ++last_;
  ring_[last_ % kRing] = message;
  return static_cast<uint32_t>(Kind::error) << 28 | last_;
}

const std::string* ErrorValues::find(uint32_t error) const {
  if (handle_kind_bits(error) != static_cast<uint32_t>(Kind::error)) return nullptr;
  uint32_t sequence = error & kLastSequence;
  if (sequence == 0 || sequence > last_ || last_ - sequence >= kRing) return nullptr;
  return &ring_[sequence % kRing];
}

uint32_t raise(const CallInfo& call, const std::string& detail) {
  std::string message = std::string(call.name) + ": " + detail;
  log::line("error: " + message);
  Errors& e = errors();
  uint32_t error = e.values.add(message);
  if (!e.first_time(call, message)) return error;
  // A handler whose own calls fail would otherwise be called again from
  // inside itself, without end: those errors go to stderr instead.
  if (!e.handler || e.in_handler) {
    to_stderr(message);
    return error;
  }
  // The flag comes down however the handler leaves, and an exception it
  // throws stops here: unwinding on through the caller's C frames is
  // undefined, and the call still has to return its failure value.
  struct InHandler {
    bool& flag;
    explicit InHandler(bool& f) : flag(f) { flag = true; }
    ~InHandler() { flag = false; }
  };
  try {
    InHandler guard(e.in_handler);
    e.handler(error);
  } catch (...) {
    note(std::string(call.name) + ": the error handler threw an exception; libvtr caught it");
  }
  return error;
}

void failed_call(const CallInfo& call) noexcept {
  try {
    try {
      throw;
    } catch (const WrongThread&) {
      // The error state and the log belong to the first thread: say so on
      // stderr only, touching nothing shared.
      std::fprintf(stderr,
                   "vtr error: %s: called from a second thread; libvtr takes calls only from "
                   "the thread of its first call\n",
                   call.name);
    } catch (const std::bad_alloc&) {
      raise(call, "out of memory");
    } catch (const std::exception& failure) {
      raise(call, std::string("failed: ") + failure.what());
    } catch (...) {
      raise(call, "failed: unknown exception");
    }
  } catch (...) {
    // Raising needs memory too.
    std::fprintf(stderr, "vtr error: %s: out of memory\n", call.name);
  }
}

void forget_recurring_errors() { errors().forget_recurring(); }

}  // namespace vtr

using namespace vtr;

extern "C" {

VTR_API void vtr_error_report(vtr_error error) {
  Call(calls::error_report, Hex{error}).run([&](const CallInfo&) {
    const std::string* message = errors().values.find(error);
    std::string text = message ? *message
                               : "error " + hex(error) + ": no such error (stale or 0)";
    to_stderr(text);
    log::line("report: " + text);
    // The box gets a copy: showing it may run other calls that raise errors
    // and so reuse the ring's slot.
    if (message) show_message_box("vtr error", text);
  });
}

VTR_API int32_t vtr_error_text(vtr_error error, char* buffer, int32_t size) {
  return Call(calls::error_text, Hex{error}, Address{buffer}, size).run(0, [&](const CallInfo&) {
    const std::string* message = errors().values.find(error);
    if (!message) return 0;
    if (buffer && size > 0) {
      size_t n = std::min(message->size(), static_cast<size_t>(size) - 1);
      std::memcpy(buffer, message->data(), n);
      buffer[n] = '\0';
    }
    return static_cast<int32_t>(message->size());
  });
}

VTR_API void vtr_set_error_handler(vtr_error_handler handler) {
  Call(calls::set_error_handler, Address{reinterpret_cast<const void*>(handler)})
      .run([&](const CallInfo&) { errors().handler = handler; });
}

}  // extern "C"
