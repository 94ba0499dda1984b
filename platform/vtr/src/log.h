// The call log: one line per call and per error, flushed at once so that a
// reader sees it while the program runs.
#pragma once

#include <string>

namespace vtr::log {

// True while logging is on. The first use reads VTR_LOG: set and not
// empty, logging starts on, into that file.
bool on();

// Writes one line (a newline is added) when logging is on.
void line(const std::string& text);

// Turns logging on, into VTR_LOG or else "vtr.log" in the working
// directory; false (and logging stays off) when the file cannot be opened.
bool enable();

void disable();

}  // namespace vtr::log
