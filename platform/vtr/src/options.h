// A console's options: the texts vtr_console_option takes, parsed into the
// settings they stand for.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "display/display.h"

namespace vtr {

// The display's settings, and those the console acts on itself.
struct Options : display::ConsoleSettings {
  int32_t width = 320, height = 200;
  int32_t bits = 0;  // 0: a console opened with a format takes that format
  bool key_buffering = true;
  bool blocking = false;
};

// One text that vtr_console_option takes. A switch is the text alone and
// applies its effect; a value option is the text, one space and a whole
// number from low to high, stored in its field.
struct OptionText {
  const char* text;
  bool (*apply)(Options&) = nullptr;    // a switch: false when it failed (only logging can)
  int32_t Options::*field = nullptr;    // a value option: where its number goes
  int32_t low = 0, high = 0;

  bool takes_value() const { return field != nullptr; }
};

// Every option, in the order of the table in vtr.h (a test holds the two
// to each other).
std::span<const OptionText> option_list();

// Applies one option text to options (logging goes to the log at once).
// false: nothing changed and why says what is wrong with the text.
bool apply_option(Options& options, const char* text, std::string& why);

// The request that opens a console of that size and layout with options.
display::OpenRequest open_request(const Options& options, const char* title, int32_t width,
                                  int32_t height, const PixelLayout& layout);

}  // namespace vtr
