// wait_foreground TITLE SECONDS: waits until the foreground window, the
// one the keys go to, has this title, and exits with 0; when SECONDS pass
// first, names the foreground window it saw last and exits with 1.
//
// Under wine the X server's focus is not the whole story: when a program
// activates one of its own windows, Windows' foreground window changes
// but the window manager's focus stays where it was, and the keys the X
// server sends there go to the foreground window. A test asks this, run
// in the program's wine prefix, which window that is.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The title of the foreground window; "(none)" when there is none.
std::string foreground_title() {
  const HWND window = GetForegroundWindow();
  if (!window) return "(none)";
  char title[256] = {};
  GetWindowTextA(window, title, sizeof title);
  return title;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wait_foreground TITLE SECONDS\n");
    return 2;
  }
  const char* wanted = argv[1];
  const ULONGLONG end = GetTickCount64() + std::strtoull(argv[2], nullptr, 10) * 1000;
  std::string seen;
  do {
    seen = foreground_title();
    if (seen == wanted) return 0;
    Sleep(50);
  } while (GetTickCount64() < end);
  std::fprintf(stderr, "wait_foreground: the foreground window is \"%s\", not \"%s\"\n",
               seen.c_str(), wanted);
  return 1;
}
