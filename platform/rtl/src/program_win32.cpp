#include <cstdio>

#include "rtl/program.h"
#include "rtl/win32.h"

namespace rtl {

const std::string& ProgramName() {
  static const std::string name = Narrow(ModuleFile(nullptr).stem().wstring());
  return name;
}

// A GUI program started from the desktop or from a shell has no console,
// and its stderr, if any, goes where nobody looks: the box is what the user
// sees. stderr still gets the text, for a caller that redirected it.
void ReportFatalError(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), text.c_str());
  std::fflush(stderr);
  if (GetConsoleWindow()) return;
  MessageBoxW(nullptr, Widen(text).c_str(), Widen(ProgramName()).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace rtl
