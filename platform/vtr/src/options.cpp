#include "options.h"

#include <string_view>

#include "call.h"
#include "formats.h"
#include "log.h"

namespace vtr {
namespace {

using display::Cursor;
using display::Placement;
using display::PresentPath;

// Options without a value; true when the effect happened.
struct Switch {
  const char* text;
  bool (*apply)(Options&);
};

const Switch kSwitches[] = {
    {"default output", [](Options& o) { o.fullscreen = false; return true; }},
    {"windowed output", [](Options& o) { o.fullscreen = false; return true; }},
    {"fullscreen output", [](Options& o) { o.fullscreen = true; return true; }},
    {"resizable window", [](Options& o) { o.resizable = true; return true; }},
    {"fixed window", [](Options& o) { o.resizable = false; return true; }},
    {"windowed primary direct", [](Options& o) { o.windowed_path = PresentPath::direct; return true; }},
    {"windowed primary secondary", [](Options& o) { o.windowed_path = PresentPath::secondary; return true; }},
    {"fullscreen primary direct", [](Options& o) { o.fullscreen_path = PresentPath::direct; return true; }},
    {"fullscreen primary secondary", [](Options& o) { o.fullscreen_path = PresentPath::secondary; return true; }},
    {"center window", [](Options& o) { o.centred = true; return true; }},
    {"default window position", [](Options& o) { o.centred = false; return true; }},
    {"synchronized update", [](Options& o) { o.vsync = true; return true; }},
    {"unsynchronized update", [](Options& o) { o.vsync = false; return true; }},
    {"default nearest", [](Options& o) { o.placement = Placement::top_left; return true; }},
    {"center nearest", [](Options& o) { o.placement = Placement::centred; return true; }},
    {"default stretch", [](Options& o) { o.placement = Placement::stretched; return true; }},
    {"default cursor", [](Options& o) { o.cursor = Cursor::automatic; return true; }},
    {"show cursor", [](Options& o) { o.cursor = Cursor::shown; return true; }},
    {"hide cursor", [](Options& o) { o.cursor = Cursor::hidden; return true; }},
    {"enable key buffering", [](Options& o) { o.key_buffering = true; return true; }},
    {"disable key buffering", [](Options& o) { o.key_buffering = false; return true; }},
    {"enable blocking", [](Options& o) { o.blocking = true; return true; }},
    {"disable blocking", [](Options& o) { o.blocking = false; return true; }},
    {"enable logging", [](Options&) { return log::enable(); }},
    {"disable logging", [](Options&) { log::disable(); return true; }},
};

// Options with a whole number: "<text> <number>".
struct Value {
  const char* text;
  int32_t low, high;
  int32_t Options::*field;
};

const Value kValues[] = {
    {"default width", 1, 16384, &Options::width},
    {"default height", 1, 16384, &Options::height},
    {"default bits", 8, 32, &Options::bits},
    {"frequency", 1, 1000, &Options::frequency},
};

// Digits only, with an optional minus so that "-5" is told it is too small;
// numbers too long for 32 bits count as too large.
bool parse_whole(std::string_view text, int64_t& value) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = std::min<int64_t>(value * 10 + (c - '0'), int64_t{1} << 40);
  }
  if (negative) value = -value;
  return true;
}

bool apply_value(Options& options, const Value& v, std::string_view number, std::string& why) {
  int64_t value;
  if (number.empty()) {
    why = "no value after the option's name";
    return false;
  }
  if (!parse_whole(number, value)) {
    why = "value is not a whole number";
    return false;
  }
  std::string shown = std::to_string(value);
  const bool in_range = value >= v.low && value <= v.high;
  if (v.field == &Options::bits) {
    // The range comes first: a number past 32 bits would wrap onto a depth.
    if (!in_range || !standard_bits(static_cast<int32_t>(value))) {
      why = "value " + shown + " is not one of 8, 15, 16, 24, 32";
      return false;
    }
  } else if (!in_range) {
    why = "value " + shown + " is not from " + std::to_string(v.low) + " to " +
          std::to_string(v.high);
    return false;
  }
  options.*v.field = static_cast<int32_t>(value);
  return true;
}

}  // namespace

bool apply_option(Options& options, const char* text, std::string& why) {
  if (!text) {
    why = "option NULL: no text";
    return false;
  }
  std::string_view option(text);
  std::string quoted = show(Text{text}) + ": ";
  for (const Switch& s : kSwitches) {
    if (option != s.text) continue;
    if (s.apply(options)) return true;
    // Only logging can fail: its reason is this call's error, not a second one.
    why = quoted + log::take_failure();
    return false;
  }
  for (const Value& v : kValues) {
    std::string_view name(v.text);
    if (option == name) {
      why = quoted + "needs a value: the text, one space and a whole number";
      return false;
    }
    if (option.size() > name.size() && option.substr(0, name.size()) == name &&
        option[name.size()] == ' ') {
      if (apply_value(options, v, option.substr(name.size() + 1), why)) return true;
      why = quoted + why;
      return false;
    }
  }
  why = quoted + "unknown option";
  return false;
}

display::OpenRequest open_request(const Options& options, const char* title, int32_t width,
                                  int32_t height, const PixelLayout& layout) {
  return {options, title, width, height, layout};
}

}  // namespace vtr
