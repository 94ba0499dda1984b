// What a test sees of and does to the nested compositor that
// scripts/with-wayland.sh starts: the output's pixels, read back with
// weston-screenshooter, and keys typed through the compositor's seat.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The output as one picture, in device pixels, 0xRRGGBB.
struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A place on the screenshot.
struct Spot {
  int x = 0, y = 0;
};

class CompositorProbe {
 public:
  CompositorProbe();  // from the environment with-wayland.sh sets
  ~CompositorProbe();
  CompositorProbe(const CompositorProbe&) = delete;
  CompositorProbe& operator=(const CompositorProbe&) = delete;

  bool running() const { return !runtime_.empty(); }
  int scale() const { return scale_; }  // device pixels per logical pixel

  // The output now; nullopt when it cannot be read.
  std::optional<Screenshot> shoot() const;
  // Gives the compositor's window on the outer X display the keyboard
  // focus, so that keys typed there reach its seat. Call it before any
  // Wayland window opens: at its X window's focus-out weston 10 takes the
  // keyboard focus from the focused Wayland window, and it gives it back at
  // the focus-in only when the event that completes the focus-in
  // (KeymapNotify) comes in the same read, which under load it may not.
  bool focus_keyboard() const;
  // Types xdotool key names through the compositor's seat, into the
  // focused Wayland window (focus_keyboard first).
  bool type_keys(const std::string& keys) const;
  // Saves the output as a PNG at path (for a person to look at).
  bool save(const std::string& path) const;

 private:
  std::string take_png() const;

  std::string runtime_, outer_display_, shots_;
  int scale_ = 1;
};

// The first place, in reading order, where the screenshot shows expected:
// a width x height picture of 0xRRGGBB values.
std::optional<Spot> find(const Screenshot& shot, int width, int height,
                         const std::function<uint32_t(int, int)>& expected);
