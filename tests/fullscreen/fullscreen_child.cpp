// A program with a full screen up, for the tests of how programs end.
//
//   fullscreen_child WIDTH HEIGHT HOW
//
// opens a WIDTHxHEIGHT full-screen console, shows one frame, prints "up"
// and then ends as HOW says: "exit" calls exit() with the console still
// open, "crash" writes through a null pointer, "wait" waits to be killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vtr.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string how = argv[3];
  vtr_console console = vtr_console_create();
  vtr_format format = vtr_format_create_direct(32, 0xFF0000, 0xFF00, 0xFF, 0);
  const std::string width = std::string("default width ") + argv[1];
  const std::string height = std::string("default height ") + argv[2];
  if (!vtr_console_option(console, "fullscreen output") ||
      !vtr_console_option(console, width.c_str()) || !vtr_console_option(console, height.c_str()) ||
      !vtr_console_open_format(console, "full-screen child", format, 0) ||
      !vtr_console_update(console))
    return 3;
  std::printf("up\n");
  std::fflush(stdout);
  if (how == "exit") std::exit(0);
  if (how == "crash") {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  for (;;) pause();
}
