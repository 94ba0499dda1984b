#include "console.h"

#include <algorithm>

#include "call.h"
#include "errors.h"
#include "environment.h"
#include "event_source.h"
#include "exit_teardown.h"
#include "formats.h"
#include "log.h"
#include "modes.h"
#include "vtr.h"

namespace vtr {

Console::Console(std::unique_ptr<display::Backend> backend, std::vector<uint32_t> modes)
    : backend_(std::move(backend)), modes_(std::move(modes)) {}

Console::~Console() { close(); }

bool Console::open(const display::OpenRequest& request, std::string& why) {
  close();
  size_t pitch = static_cast<size_t>(request.width) * request.layout.bytes();
  frame_ = zeroed_bytes(pitch * static_cast<size_t>(request.height));
  if (!frame_) {
    why = "no memory for a " + std::to_string(request.width) + "x" +
          std::to_string(request.height) + " frame";
    return false;
  }
  if (!backend_->open(request, *this, why)) {
    frame_.reset();
    return false;
  }
  open_ = true;
  width_ = request.width;
  height_ = request.height;
  pitch_ = static_cast<int32_t>(pitch);
  layout_ = request.layout;
  updated_ = false;
  last_use_ = last_update_ = Clock::now();
  // A backend that keeps the frame starts from the same black frame.
  backend_->take(whole_frame());
  events_fd_ = backend_->event_fd();
  watch_events(events_fd_);
  return true;
}

display::Frame Console::whole_frame() const {
  return {frame_.get(), width_, height_, pitch_, layout_};
}

void Console::copy_in(const ConstImage& from, int32_t width, int32_t height) {
  // A backend that keeps the frame takes the surface's pixels as they are
  // when it can show them as the console's layout would (in its own pass),
  // which saves copying the whole frame once more; else they are converted
  // into the console's frame and that is handed on.
  if (backend_->take({from.pixels, width, height, from.pitch, from.layout})) return;
  convert(from, {frame_.get(), pitch_, layout_}, width, height);
  backend_->take({frame_.get(), width, height, pitch_, layout_});
}

void Console::close() {
  if (open_) backend_->close();
  open_ = false;
  width_ = height_ = pitch_ = 0;
  frame_.reset();
  // A key that ended the last run must not end the next one at once.
  keys_.clear();
}

bool Console::update(std::string& why) {
  const Clock::time_point now = Clock::now();
  update_gap_ = now - last_update_;
  last_use_ = last_update_ = now;
  updated_ = true;
  bool shown = backend_->present(whole_frame(), why);
  pump();
  // A minimised console is not seen: wait, handling events, until it is
  // restored or a key (the close box too) is pressed.
  uint64_t seen = presses_;
  while (options_.blocking && open_ && backend_->minimised() && presses_ == seen) pump(100);
  if (!loss_.empty()) {
    why = take_loss();
    return false;
  }
  return shown;
}

void Console::pump(int32_t wait_ms) {
  backend_->pump(*this, wait_ms);
  wake_for_events_left();
}

void Console::poll() {
  last_use_ = Clock::now();
  pump();
}

std::optional<Console::Clock::time_point> Console::left_alone_at() const {
  if (!updated_) return std::nullopt;
  return last_use_ + std::clamp(kLeftAlonePeriods * update_gap_, kLeftAloneMin, kLeftAloneMax);
}

void Console::serve() {
  pump();
  if (!open_) return;
  const bool close_waits = std::find(keys_.begin(), keys_.end(), VTR_KEY_CLOSE) != keys_.end();
  if (!close_waits && !backend_->switched_away()) return;
  const std::optional<Clock::time_point> alone = left_alone_at();
  if (!alone) return;
  const Clock::duration wait = *alone - Clock::now();
  if (wait > Clock::duration::zero()) {
    // Rounded up: woken a little early, it would only ask again.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    wake_events_in(static_cast<int32_t>(ms));
    return;
  }
  if (close_waits) {
    log::line("note: the close box closes a console its program has left alone");
    close();
  } else {
    log::line("note: a full screen the user switched away from steps aside (minimised, the "
              "desktop mode back), its program having left it alone");
    backend_->step_aside();
  }
}

std::string Console::take_loss() { return std::exchange(loss_, std::string()); }

int32_t Console::take_key() {
  int32_t key = waiting_key();
  if (!keys_.empty()) keys_.pop_front();
  return key;
}

void Console::options_changed() {
  if (!options_.key_buffering && keys_.size() > 1) keys_.erase(keys_.begin(), keys_.end() - 1);
}

void Console::key_pressed(int32_t code) {
  ++presses_;
  if (!options_.key_buffering) keys_.clear();
  if (keys_.size() < kMaxKeys) keys_.push_back(code);
}

void Console::close_requested() { key_pressed(VTR_KEY_CLOSE); }

void Console::window_lost(const std::string& why) {
  if (loss_.empty()) loss_ = why;
  // A connection whose other end is gone stays open, readable for ever,
  // until SDL lets it go: its backend then gives no descriptor. A window
  // lost on a connection that holds (another program destroyed it) leaves
  // the connection watched for the other consoles on it.
  if (backend_->event_fd() < 0) forget_events(events_fd_);
  close_requested();
}

void Console::problem(const std::string& message) { note(message); }

namespace {

void destroy_consoles() { consoles().clear(); }

}  // namespace

// The table is never destroyed as a static: at exit the process that made
// the consoles destroys them (their windows and full screens close, the
// display gets its desktop mode back), and a forked child that exits
// leaves them alone.
HandleTable<Console, Kind::console>& consoles() {
  static HandleTable<Console, Kind::console>* const table = [] {
    tear_down_at_exit(destroy_consoles);
    return new HandleTable<Console, Kind::console>;
  }();
  return *table;
}

void wake_for_events_left() {
  bool left = false;
  consoles().visit([&](const Console& c, uint32_t) {
    left = c.events_left();
    return !left;
  });
  if (left) wake_events_in(0);
}

void show_message_box(const std::string& title, const std::string& text) {
  consoles().visit([&](Console& c, uint32_t) {
    if (!c.backend().has_display()) return true;
    c.backend().message_box(title, text);
    return false;
  });
}

Console* open_console(uint32_t handle, const CallInfo& call) {
  Console* c = lookup(consoles(), handle, call);
  if (c && !c->is_open()) {
    raise(call, "console " + hex(handle) + ": not open");
    return nullptr;
  }
  return c;
}

namespace {

bool valid_open_arguments(const CallInfo& call, const char* title, int32_t flags) {
  if (!title) {
    raise(call, "title NULL: no text");
    return false;
  }
  if (flags != 0) {
    raise(call, "flags " + std::to_string(flags) + ": must be 0");
    return false;
  }
  return true;
}

// Reports, once, that the console's window was lost, as an error of call:
// after the call's result is taken, since the handler runs inside.
void report_loss(const CallInfo& call, uint32_t handle, Console& c) {
  const std::string loss = c.take_loss();
  if (!loss.empty()) raise(call, "console " + hex(handle) + ": " + loss);
}

int32_t open(const CallInfo& call, uint32_t handle, Console& c, const display::OpenRequest& r) {
  std::string why;
  if (!c.open(r, why))
    return fail(call, "console " + hex(handle) + ": cannot open " + std::to_string(r.width) +
                          "x" + std::to_string(r.height) + "x" + std::to_string(r.layout.bits) +
                          ": " + why);
  forget_recurring_errors();
  return 1;
}

}  // namespace
}  // namespace vtr

using namespace vtr;

extern "C" {

VTR_API vtr_console vtr_console_create(void) {
  return Call(calls::console_create).run(vtr_console{0}, [&](const CallInfo& info) -> vtr_console {
    const std::string name = env("VTR_DISPLAY");
    std::string why;
    auto backend = display::make_backend(name.empty() ? "sdl2" : name, why);
    if (!backend) {
      raise(info, why);
      return 0;
    }
    std::vector<uint32_t> list;
    if (!add_modes(mode_list(backend->modes()), list, why)) {
      raise(info, why);
      return 0;
    }
    uint32_t console = consoles().add(std::make_unique<Console>(std::move(backend), list));
    if (!console) {
      remove_modes(list);
      raise(info, "too many consoles alive");
    }
    return console;
  });
}

VTR_API int32_t vtr_console_destroy(vtr_console console) {
  return Call(calls::console_destroy, Hex{console}).run(0, [&](const CallInfo& info) {
    Console* c = lookup(consoles(), console, info);
    if (!c) return 0;
    c->close();
    remove_modes(c->modes());
    consoles().remove(console);
    return 1;
  });
}

VTR_API int32_t vtr_console_option(vtr_console console, const char* option) {
  Call call(calls::console_option, Hex{console}, Text{option});
  return call.run(0, [&](const CallInfo& info) {
    Console* c = lookup(consoles(), console, info);
    if (!c) return 0;
    std::string why;
    if (!apply_option(c->options(), option, why)) return fail(info, why);
    c->options_changed();
    return 1;
  });
}

VTR_API int32_t vtr_console_open_format(vtr_console console, const char* title,
                                        vtr_format format, int32_t flags) {
  Call call(calls::console_open_format, Hex{console}, Text{title}, Hex{format}, flags);
  return call.run(0, [&](const CallInfo& info) {
    Console* c = lookup(consoles(), console, info);
    if (!c) return 0;
    const Format* f = lookup(formats(), format, info);
    if (!f || !valid_open_arguments(info, title, flags)) return 0;
    const Options& o = c->options();
    PixelLayout layout = o.bits ? standard_layout(o.bits) : f->layout;
    return open(info, console, *c, open_request(o, title, o.width, o.height, layout));
  });
}

VTR_API int32_t vtr_console_open_mode(vtr_console console, const char* title, vtr_mode mode,
                                      int32_t flags) {
  Call call(calls::console_open_mode, Hex{console}, Text{title}, Hex{mode}, flags);
  return call.run(0, [&](const CallInfo& info) {
    Console* c = lookup(consoles(), console, info);
    if (!c) return 0;
    const Mode* m = lookup(modes(), mode, info);
    if (!m || !valid_open_arguments(info, title, flags)) return 0;
    const display::Mode& d = m->mode;
    return open(info, console, *c,
                open_request(c->options(), title, d.width, d.height, standard_layout(d.bits)));
  });
}

VTR_API int32_t vtr_console_close(vtr_console console) {
  return Call(calls::console_close, Hex{console}).run(0, [&](const CallInfo& info) {
    Console* c = lookup(consoles(), console, info);
    if (!c) return 0;
    c->close();
    return 1;
  });
}

VTR_API int32_t vtr_console_update(vtr_console console) {
  return Call(calls::console_update, Hex{console}).run(0, [&](const CallInfo& info) {
    Console* c = open_console(console, info);
    if (!c) return 0;
    std::string why;
    if (!c->update(why)) return fail(info, "console " + hex(console) + ": " + why);
    return 1;
  });
}

VTR_API int32_t vtr_console_key(vtr_console console) {
  return Call(calls::console_key, Hex{console}).run(0, [&](const CallInfo& info) {
    Console* c = open_console(console, info);
    if (!c) return 0;
    c->poll();
    const int32_t key = c->waiting_key();
    report_loss(info, console, *c);
    return key;
  });
}

VTR_API int32_t vtr_console_read(vtr_console console) {
  return Call(calls::console_read, Hex{console}).run(0, [&](const CallInfo& info) {
    Console* c = open_console(console, info);
    if (!c) return 0;
    c->poll();
    const int32_t key = c->take_key();
    report_loss(info, console, *c);
    return key;
  });
}

VTR_API int32_t vtr_console_width(vtr_console console) {
  return Call(calls::console_width, Hex{console}).run(0, [&](const CallInfo& info) {
    Console* c = open_console(console, info);
    return c ? c->width() : 0;
  });
}

VTR_API int32_t vtr_console_height(vtr_console console) {
  return Call(calls::console_height, Hex{console}).run(0, [&](const CallInfo& info) {
    Console* c = open_console(console, info);
    return c ? c->height() : 0;
  });
}

}  // extern "C"
