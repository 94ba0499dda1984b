// The call log: one line per call and per error, flushed at once so that a
// reader sees it while the program runs.
#pragma once

#include <string>

namespace vtr::log {

// True while logging is on. The first use reads VTR_LOG (never in a
// set-user-ID program: see environment.h): set and not empty, logging
// starts on, into that file.
bool on();

// Writes one line (a newline is added) when logging is on. A line that
// cannot be written turns logging off and leaves a failure to report.
void line(const std::string& text);

// Turns logging on, into VTR_LOG or else "vtr.log" in the working
// directory; false (logging stays off, a failure to report) when the file
// cannot be opened. Only a regular file is logged to, never through a
// symbolic link; it is emptied the first time this process opens it.
bool enable();

void disable();

// A failure to open or write the log that nobody has reported yet:
// failed() says whether there is one, take_failure() gives its message
// ("log file \"vtr.log\": ...") and forgets it.
// failed() is asked at every call: a flag read, not a function call.
extern bool failure_pending;
inline bool failed() { return failure_pending; }
std::string take_failure();

}  // namespace vtr::log
