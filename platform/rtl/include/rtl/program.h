// The program's own name, and how it tells its user that it cannot go on.
#pragma once

#include <string>

namespace rtl {

// The program's file name without its folder (and without ".exe" on
// Windows): "VTRSetupTest".
const std::string& ProgramName();

// Tells the user why the program cannot start or go on, where the user can
// read it: on stderr as "NAME: text", and on Windows also in a message box
// when the program has no console (a program started from the desktop has
// no stderr anyone reads). Returns once the box is dismissed; the caller
// then ends the program.
void ReportFatalError(const std::string& text);

}  // namespace rtl
