// A program with a console up, for the tests that watch it from the X
// server under wine (tests/windows/wine_console_test.cpp).
//
//   console_child window|fullscreen WIDTH HEIGHT HOW [OPTION...]
//
// opens a WIDTHxHEIGHT console in a window or on the full screen with the
// options given (each one vtr_console_option text), shows the test pattern
// (pattern.h), prints "up WIDTH HEIGHT" (the console's size) and then ends
// as HOW says:
//   exit   calls exit() with the console still open;
//   close  closes the console and returns from main once a key is pressed
//          in it (or its close box), serving it meanwhile;
//   wait   serves the console until it is killed.
// It prints "failed: MESSAGE" and returns 3 when the console does not open.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>

#include "pattern.h"
#include "vtr.h"

namespace {

void fail(vtr_error error) {
  char text[512];
  vtr_error_text(error, text, sizeof text);
  std::printf("failed: %s\n", text);
  std::fflush(stdout);
  std::exit(3);
}

void draw(vtr_surface surface, int width, int height) {
  auto* pixels = static_cast<uint32_t*>(vtr_surface_lock(surface));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[y * width + x] = pattern(x, y);
  vtr_surface_unlock(surface);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  const std::string output = argv[1], how = argv[4];
  vtr_set_error_handler(fail);
  const vtr_console console = vtr_console_create();
  const vtr_format format = vtr_format_create_direct(32, 0xFF0000, 0xFF00, 0xFF, 0);
  const std::vector<std::string> options = {
      output == "fullscreen" ? "fullscreen output" : "windowed output",
      std::string("default width ") + argv[2], std::string("default height ") + argv[3]};
  for (const std::string& option : options) vtr_console_option(console, option.c_str());
  for (int i = 5; i < argc; ++i) vtr_console_option(console, argv[i]);
  vtr_console_open_format(console, "wine console test", format, 0);
  const int width = vtr_console_width(console), height = vtr_console_height(console);
  const vtr_surface surface = vtr_surface_create(width, height, format);
  draw(surface, width, height);
  vtr_surface_copy(surface, console);
  vtr_console_update(console);
  std::printf("up %d %d\n", width, height);
  std::fflush(stdout);
  if (how == "exit") std::exit(0);
  while (how == "wait" || !vtr_console_key(console)) {
    vtr_console_update(console);
    Sleep(10);
  }
  vtr_console_destroy(console);
  return 0;
}
