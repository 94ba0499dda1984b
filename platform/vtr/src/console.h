// A console: one backend, its options and modes, the frame that surfaces
// are copied into (kept by the backend itself when it can), and the keys
// pressed in it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "buffer.h"
#include "calls.h"
#include "convert.h"
#include "display/display.h"
#include "handles.h"
#include "options.h"

namespace vtr {

class Console final : public display::Events {
 public:
  // Keys kept while nobody reads them; presses beyond are dropped.
  static constexpr size_t kMaxKeys = 1024;

  Console(std::unique_ptr<display::Backend> backend, std::vector<uint32_t> modes);
  ~Console() override;

  display::Backend& backend() { return *backend_; }
  const std::vector<uint32_t>& modes() const { return modes_; }
  Options& options() { return options_; }

  // Opens (or reopens) with request; false: closed, why says why.
  bool open(const display::OpenRequest& request, std::string& why);
  void close();
  bool is_open() const { return open_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

  // Copies the top-left width x height pixels of from into the frame,
  // converted to the console's layout; only while open.
  void copy_in(const ConstImage& from, int32_t width, int32_t height);

  // Presents the frame buffer and handles events; with blocking on, waits
  // while the backend is minimised. false: the present failed, or the
  // window was lost (why says so, once).
  bool update(std::string& why);
  // Handles pending events without waiting.
  void pump() { backend_->pump(*this, 0); }
  // Why the window was lost, once (empty otherwise): the call that handled
  // the events reports it.
  std::string take_loss();
  // The waiting key's code, or 0; take removes it.
  int32_t waiting_key() const { return keys_.empty() ? 0 : keys_.front(); }
  int32_t take_key();
  // Applies an option change that takes effect at once.
  void options_changed();

  // display::Events
  void key_pressed(int32_t code) override;
  void close_requested() override;
  void window_lost(const std::string& why) override;
  void problem(const std::string& message) override;

 private:
  display::Frame whole_frame() const;

  std::unique_ptr<display::Backend> backend_;
  std::vector<uint32_t> modes_;
  Options options_;
  bool open_ = false;
  int32_t width_ = 0, height_ = 0, pitch_ = 0;
  PixelLayout layout_;
  Bytes frame_;
  std::deque<int32_t> keys_;
  uint64_t presses_ = 0;  // every press ever, to see one arrive while waiting
  std::string loss_;
};

HandleTable<Console, Kind::console>& consoles();

// The open console handle names; nullptr after raising for call.
Console* open_console(uint32_t handle, const CallInfo& call);

// Shows a modal box on the first live console whose backend has a display;
// nothing when there is none.
void show_message_box(const std::string& title, const std::string& text);

}  // namespace vtr
