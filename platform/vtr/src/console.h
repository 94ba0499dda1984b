// A console: one backend, its options and modes, the frame that surfaces
// are copied into (kept by the backend itself when it can), and the keys
// pressed in it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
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
  using Clock = std::chrono::steady_clock;

  // Keys kept while nobody reads them; presses beyond are dropped.
  static constexpr size_t kMaxKeys = 1024;
  // A console is left alone by its program once no update or key poll has
  // come for four times the gap between its last two updates, within these
  // bounds: longer than any frame of a program that runs (whose frames may
  // be slow on a huge console), short for a user who has turned away.
  static constexpr Clock::duration kLeftAloneMin = std::chrono::milliseconds(500);
  static constexpr Clock::duration kLeftAloneMax = std::chrono::seconds(4);
  static constexpr int kLeftAlonePeriods = 4;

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
  // Handles pending events without waiting, for the program's key poll.
  void poll();
  // Handles pending events between updates (vtr_handle_events), and takes
  // the step due when the program has left the console alone: its close
  // box closes it, a full screen the user switched away from steps aside.
  // While such a step waits for that, the event source wakes when it is due.
  void serve();
  // A closed console's backend drops what its window system sent.
  void drain() { backend_->drain(); }
  // True while open with events left that its descriptor does not show.
  bool events_left() const { return open_ && backend_->events_left(); }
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
  void pump(int32_t wait_ms = 0);
  // When the program's use (updates, key polls) counts as having ended;
  // nullopt before the first update since the open: a console being set
  // up is not left alone.
  std::optional<Clock::time_point> left_alone_at() const;

  display::Frame whole_frame() const;

  std::unique_ptr<display::Backend> backend_;
  std::vector<uint32_t> modes_;
  Options options_;
  bool open_ = false;
  int32_t width_ = 0, height_ = 0, pitch_ = 0;
  PixelLayout layout_;
  int events_fd_ = -1;  // the backend's descriptor, watched since the open
  Bytes frame_;
  std::deque<int32_t> keys_;
  uint64_t presses_ = 0;  // every press ever, to see one arrive while waiting
  // The program's use since the open: its last update or key poll, its last
  // update and the gap before it (from the open, for the first).
  bool updated_ = false;
  Clock::time_point last_use_, last_update_;
  Clock::duration update_gap_{};
  std::string loss_;
};

HandleTable<Console, Kind::console>& consoles();

// Makes the event source readable at once when any console has events left
// that no descriptor shows: a pump reads events for every console on its
// connection.
void wake_for_events_left();

// The open console handle names; nullptr after raising for call.
Console* open_console(uint32_t handle, const CallInfo& call);

// Shows a modal box on the first live console whose backend has a display;
// nothing when there is none.
void show_message_box(const std::string& title, const std::string& text);

}  // namespace vtr
