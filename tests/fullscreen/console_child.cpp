// A program with a console, for the tests of how programs end and fork.
//
//   console_child OUTPUT WIDTH HEIGHT HOW [DIRECTORY]
//
// creates a console and, unless OUTPUT is "created", opens it WIDTHxHEIGHT
// ("windowed" or "fullscreen") and shows one frame, after changing its
// working directory to DIRECTORY if given. Then it prints "up" and ends as
// HOW says:
//   exit        exit() with the console still open;
//   crash       writes through a null pointer;
//   wait        waits to be killed;
//   told        reads a word on its standard input: "exit" calls exit()
//               with the console open, "close" closes it (as a key in the
//               console does), prints "closed", and returns from main at
//               the end of its input;
//   run         shows frames until it is killed;
//   serve       serves the console between updates until it is killed, as
//               a program's message loop does: it waits on libvtr's event
//               source and handles the events when it wakes;
//   fork-exit   forks a child that calls exit() at once (as a child does
//               after a failed exec), waits for it, then uses its console
//               (opening it if it was only created) and its display for a
//               while, and prints "alive" and exits 0 if all went well;
//   fork-live   forks a child that lives on, waiting for a signal; the
//               program itself waits to be killed.
// The exit status says what failed: 2 the arguments, 3 the console, 4 the
// fork; the X connection breaking ends it with Xlib's status 1.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "vtr.h"

namespace {

vtr_format format = 0;

bool open(vtr_console console, const std::string& output, const char* width,
          const char* height) {
  const std::string width_option = std::string("default width ") + width;
  const std::string height_option = std::string("default height ") + height;
  const std::string output_option = output + " output";
  return vtr_console_option(console, output_option.c_str()) &&
         vtr_console_option(console, width_option.c_str()) &&
         vtr_console_option(console, height_option.c_str()) &&
         vtr_console_open_format(console, "console child", format, 0) &&
         vtr_console_update(console);
}

// Frames, key polls, a close and a reopen: each talks to the X server and
// waits for its answers, which a broken connection does not give.
bool use(vtr_console console, const std::string& output, const char* width, const char* height) {
  if (output == "created" && !open(console, "windowed", width, height)) return false;
  const vtr_surface surface =
      vtr_surface_create(vtr_console_width(console), vtr_console_height(console), format);
  for (int frame = 0; frame < 30; ++frame) {
    if (!vtr_surface_copy(surface, console) || !vtr_console_update(console)) return false;
    vtr_console_key(console);
  }
  vtr_surface_destroy(surface);
  return vtr_console_close(console) && open(console, output == "created" ? "windowed" : output,
                                            width, height) &&
         vtr_console_close(console);
}

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// The "told" ending.
int obey(vtr_console console) {
  char word[16] = {};
  if (std::scanf("%15s", word) != 1) return 2;
  if (std::string(word) == "exit") std::exit(0);
  if (std::string(word) != "close" || !vtr_console_close(console)) return 3;
  say("closed");
  while (std::getchar() != EOF) {}
  return 0;
}

[[noreturn]] void serve() {
  pollfd source{vtr_event_fd(), POLLIN, 0};
  for (;;)
    if (poll(&source, 1, 1000) == 1) vtr_handle_events();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) return 2;
  const std::string output = argv[1], how = argv[4];
  const vtr_console console = vtr_console_create();
  format = vtr_format_create_direct(32, 0xFF0000, 0xFF00, 0xFF, 0);
  if (argc == 6 && chdir(argv[5]) != 0) return 2;
  if (!console || (output != "created" && !open(console, output, argv[2], argv[3]))) return 3;
  if (how == "fork-live") {
    // The program says "up" once its child is there.
    const pid_t child = fork();
    if (child < 0) return 4;
    if (child == 0)
      for (;;) pause();
  }
  say("up");
  if (how == "exit") std::exit(0);
  if (how == "crash") {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  if (how == "fork-exit") {
    const pid_t child = fork();
    if (child < 0) return 4;
    if (child == 0) std::exit(0);
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 4;
    if (!use(console, output, argv[2], argv[3])) return 3;
    say("alive");
    return 0;
  }
  if (how == "told") return obey(console);
  while (how == "run") vtr_console_update(console);
  if (how == "serve") serve();
  for (;;) pause();
}
