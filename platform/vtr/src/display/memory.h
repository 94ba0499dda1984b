// The headless backend: no display, nothing shown. It shows the console's
// own frame (no copy of it) and lets tests act as the user would (press
// keys, minimise, switch away, lose the window) and see what the console
// asked of the display.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "display.h"

namespace vtr::display {

class MemoryBackend final : public Backend {
 public:
  // Display modes: 1280x1024x32, or VTR_MEMORY_MODES ("WxHxB,...", "none").
  // false: the variable is malformed and error says how.
  bool start(std::string& error);

  bool has_display() const override { return false; }
  std::vector<Mode> modes() override { return modes_; }
  bool open(const OpenRequest& request, Events& events, std::string& error) override;
  bool present(const Frame& frame, std::string& error) override;
  void pump(Events& events, int32_t wait_ms) override;
  bool minimised() const override { return minimised_pumps_ > 0 || aside_; }
  bool switched_away() const override { return open_ && request_.fullscreen && away_ && !aside_; }
  void step_aside() override { aside_ = true; }
  void close() override;
  void message_box(const std::string&, const std::string&) override {}

  // What the tests use.
  // The console's frame as its last present gave it (pitch = width *
  // bytes); false when nothing was presented since the open.
  bool last_frame(Frame& frame) const;
  const OpenRequest& last_request() const { return request_; }
  // Delivered at the next pump; VTR_KEY_CLOSE stands for the close box.
  void press_key(int32_t code) { keys_.push_back(code); }
  // Stays minimised for that many pumps.
  void minimise_for(int32_t pumps) { minimised_pumps_ = pumps; }
  // The next open fails with that reason.
  void fail_next_open(const std::string& reason) { open_failure_ = reason; }
  // The user switches to another window, and back: a full screen that
  // stepped aside is restored.
  void switch_away() { away_ = true; }
  void switch_back() { away_ = aside_ = false; }
  bool stepped_aside() const { return aside_; }
  // The next pump finds the console's window gone, for that reason.
  void lose_window(const std::string& why) { loss_ = why; }
  int64_t pumps() const { return pumps_; }

 private:
  std::vector<Mode> modes_;
  bool open_ = false;
  OpenRequest request_;
  Frame shown_;
  std::deque<int32_t> keys_;
  int32_t minimised_pumps_ = 0;
  bool away_ = false, aside_ = false;
  std::string loss_;
  std::string open_failure_;
  int64_t pumps_ = 0;
};

// The memory backend behind backend, or nullptr when it is another kind.
MemoryBackend* as_memory(Backend* backend);

}  // namespace vtr::display
