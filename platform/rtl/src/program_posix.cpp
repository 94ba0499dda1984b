#include <cerrno>
#include <cstdio>

#include "rtl/program.h"

namespace rtl {

const std::string& ProgramName() {
  static const std::string name = program_invocation_short_name;
  return name;
}

// A terminal or the desktop session's log is where a program's stderr goes
// here: the message needs no box of its own.
void ReportFatalError(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), text.c_str());
}

}  // namespace rtl
