/*
 * Keeps a display's state in memory: start settles the mode list, open records the request, and
 * present keeps only a view of the caller's pixels, which last_frame hands out. Keys and a window
 * loss set through the header's methods reach the console at the next pump. close drops the frame
 * and the queued input but keeps the last request, the modes and the pump count.
 */
#include "memory.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "environment.h"
#include "formats.h"
#include "quote.h"
#include "size_limit.h"
#include "vtr.h"

namespace vtr::display {
namespace {

bool parse_mode(const std::string& item, Mode& mode) {
  char x1 = 0, x2 = 0;
  std::istringstream in(item);
  if (!(in >> mode.width >> x1 >> mode.height >> x2 >> mode.bits) || x1 != 'x' || x2 != 'x')
    return false;
  // Extraction skips blanks, so "640x480x16 " passes while "640x480x16x" is refused.
  char rest;
  if (in >> rest) return false;
  return standard_bits(mode.bits) && valid_side(mode.width) && valid_side(mode.height);
}

}  // namespace

bool MemoryBackend::start(std::string& error) {
  const std::string list = env("VTR_MEMORY_MODES");
  if (list.empty()) {
    modes_ = {{1280, 1024, 32, 60}};
    return true;
  }
  if (list == "none") return true;
  // With <=, a trailing comma yields one last empty item, so "640x480x16," is refused as
  // malformed.
  for (size_t start = 0, end; start <= list.size(); start = end + 1) {
    end = std::min(list.find(',', start), list.size());
    std::string item = list.substr(start, end - start);
    Mode mode;
    if (!parse_mode(item, mode)) {
      error = "VTR_MEMORY_MODES " + quoted(list) + ": " + quoted(item) + " is not WxHxB (sides 1.." +
              std::to_string(kMaxSide) + "; bits 8, 15, 16, 24 or 32)";
      return false;
    }
    modes_.push_back(mode);
  }
  std::stable_sort(modes_.begin(), modes_.end(), [](const Mode& a, const Mode& b) {
    // Sides are widened to 64 bits before multiplying; modes of equal area keep the order they
    // were listed in.
    return int64_t{a.width} * a.height > int64_t{b.width} * b.height;
  });
  return true;
}

bool MemoryBackend::open(const OpenRequest& request, Events&, std::string& error) {
  request_ = request;
  shown_ = Frame{};
  // A planned failure is used up here, so the open after it succeeds.
  if (!open_failure_.empty()) {
    error = open_failure_;
    open_failure_.clear();
    open_ = false;
    return false;
  }
  open_ = true;
  return true;
}

bool MemoryBackend::present(const Frame& frame, std::string& error) {
  if (!open_) {
    error = "the display is not open";
    return false;
  }
  // The console's frame is what this display shows: nothing is copied.
  shown_ = frame;
  return true;
}

void MemoryBackend::pump(Events& events, int32_t) {
  ++pumps_;
  if (minimised_pumps_ > 0) --minimised_pumps_;
  while (!keys_.empty()) {
    int32_t code = keys_.front();
    // Removed before the callback, so a close() made from it, which clears the queue, simply ends
    // the loop.
    keys_.pop_front();
    if (code == VTR_KEY_CLOSE)
      events.close_requested();
    else
      events.key_pressed(code);
  }
  if (!loss_.empty()) events.window_lost(std::exchange(loss_, std::string()));
}

void MemoryBackend::close() {
  open_ = false;
  shown_ = Frame{};
  keys_.clear();
  minimised_pumps_ = 0;
  away_ = aside_ = false;
  loss_.clear();
}

bool MemoryBackend::last_frame(Frame& frame) const {
  if (!open_ || !shown_.pixels) return false;
  frame = shown_;
  return true;
}

MemoryBackend* as_memory(Backend* backend) { return dynamic_cast<MemoryBackend*>(backend); }

std::unique_ptr<Backend> make_memory_backend(std::string& error) {
  auto backend = std::make_unique<MemoryBackend>();
  if (!backend->start(error)) return nullptr;
  return backend;
}

}  // namespace vtr::display
