#include "options.h"

#include <string_view>

#include "call.h"
#include "formats.h"
#include "log.h"
#include "size_limit.h"

namespace vtr {
namespace {

using display::Cursor;
using display::Placement;
using display::PresentPath;

// A switch and the effect it has.
constexpr OptionText sets(const char* text, bool (*apply)(Options&)) { return {text, apply}; }

// A value option, its number's range and the setting it goes to.
constexpr OptionText takes(const char* text, int32_t low, int32_t high, int32_t Options::*field) {
  return {text, nullptr, field, low, high};
}

// Every option, in the order of vtr.h's table; within a group the last
// option sent wins.
const OptionText kOptions[] = {
    sets("default output", [](Options& o) { o.fullscreen = false; return true; }),
    sets("windowed output", [](Options& o) { o.fullscreen = false; return true; }),
    sets("fullscreen output", [](Options& o) { o.fullscreen = true; return true; }),
    takes("default width", 1, kMaxSide, &Options::width),
    takes("default height", 1, kMaxSide, &Options::height),
    takes("default bits", 8, 32, &Options::bits),  // and a standard depth
    sets("resizable window", [](Options& o) { o.resizable = true; return true; }),
    sets("fixed window", [](Options& o) { o.resizable = false; return true; }),
    sets("windowed primary direct", [](Options& o) { o.windowed_path = PresentPath::direct; return true; }),
    sets("windowed primary secondary", [](Options& o) { o.windowed_path = PresentPath::secondary; return true; }),
    sets("fullscreen primary direct", [](Options& o) { o.fullscreen_path = PresentPath::direct; return true; }),
    sets("fullscreen primary secondary", [](Options& o) { o.fullscreen_path = PresentPath::secondary; return true; }),
    sets("center window", [](Options& o) { o.centred = true; return true; }),
    sets("default window position", [](Options& o) { o.centred = false; return true; }),
    sets("synchronized update", [](Options& o) { o.vsync = true; return true; }),
    sets("unsynchronized update", [](Options& o) { o.vsync = false; return true; }),
    sets("default nearest", [](Options& o) { o.placement = Placement::top_left; return true; }),
    sets("center nearest", [](Options& o) { o.placement = Placement::centred; return true; }),
    sets("default stretch", [](Options& o) { o.placement = Placement::stretched; return true; }),
    sets("default cursor", [](Options& o) { o.cursor = Cursor::automatic; return true; }),
    sets("show cursor", [](Options& o) { o.cursor = Cursor::shown; return true; }),
    sets("hide cursor", [](Options& o) { o.cursor = Cursor::hidden; return true; }),
    takes("frequency", 1, 1000, &Options::frequency),
    sets("enable key buffering", [](Options& o) { o.key_buffering = true; return true; }),
    sets("disable key buffering", [](Options& o) { o.key_buffering = false; return true; }),
    sets("enable blocking", [](Options& o) { o.blocking = true; return true; }),
    sets("disable blocking", [](Options& o) { o.blocking = false; return true; }),
    sets("enable logging", [](Options&) { return log::enable(); }),
    sets("disable logging", [](Options&) { log::disable(); return true; }),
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

bool apply_value(Options& options, const OptionText& v, std::string_view number,
                 std::string& why) {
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

// The value option whose text begins option, or nullptr.
const OptionText* value_option_named_in(std::string_view option) {
  for (const OptionText& o : kOptions)
    if (o.takes_value() && option.starts_with(o.text)) return &o;
  return nullptr;
}

}  // namespace

std::span<const OptionText> option_list() { return kOptions; }

bool apply_option(Options& options, const char* text, std::string& why) {
  if (!text) {
    why = "option NULL: no text";
    return false;
  }
  std::string_view option(text);
  std::string quoted = show(Text{text}) + ": ";
  for (const OptionText& s : kOptions) {
    if (s.takes_value() || option != s.text) continue;
    if (s.apply(options)) return true;
    // Only logging can fail: its reason is this call's error, not a second one.
    why = quoted + log::take_failure();
    return false;
  }
  const OptionText* v = value_option_named_in(option);
  if (!v) {
    why = quoted + "unknown option";
    return false;
  }
  std::string_view rest = option.substr(std::string_view(v->text).size());
  if (rest.empty()) {
    why = quoted + "needs a value: the text, one space and a whole number";
    return false;
  }
  // "frequency:60" and "default widthx640" name a value option but do not
  // separate the number from it as the option's form asks.
  if (rest[0] != ' ') {
    why = quoted + show(Text{v->text}) + " expects one space and a whole number";
    return false;
  }
  if (apply_value(options, *v, rest.substr(1), why)) return true;
  why = quoted + why;
  return false;
}

display::OpenRequest open_request(const Options& options, const char* title, int32_t width,
                                  int32_t height, const PixelLayout& layout) {
  return {options, title, width, height, layout};
}

}  // namespace vtr
