// A program with one console, for tests that watch a whole process on
// Wayland (its driver, its CPU time, what it tells its user) while they
// kill compositors or type keys. It says what happens on stdout, one line
// each, as it happens:
//   ready             the console is open and has been updated
//   key CODE          a key (65536: the close box or a lost window) was read
//   error: MESSAGE    libvtr reported an error
//   reopened RESULT   what opening the console again returned (run)
//   served N          after serving: how many times the event source woke
//
// Usage: console_client MODE [OPTION...]   (option texts, sent before the open)
//   open    opens, updates a few times, ends (status 0)
//   serve   opens, then serves the console between runs: waits on
//           vtr_event_fd, calls vtr_handle_events when it is readable and
//           reads the keys then waiting; ends when stdin closes
//   run     opens and runs (update, key poll) until a key, closes the
//           console, opens it again ("reopened RESULT") and closes it,
//           then serves as above until stdin closes
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "vtr.h"

namespace {

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void on_error(vtr_error error) {
  char text[512];
  vtr_error_text(error, text, sizeof text);
  say(std::string("error: ") + text);
}

// Reads and tells the keys waiting.
void tell_keys(vtr_console console) {
  while (const int32_t key = vtr_console_read(console)) say("key " + std::to_string(key));
}

// Serves the console until stdin closes (the test is done watching).
void serve(vtr_console console, bool open) {
  const int source = vtr_event_fd();
  int wakes = 0;
  for (;;) {
    pollfd ready[2] = {{source, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) continue;
    if (ready[1].revents) break;
    if (!ready[0].revents) continue;
    ++wakes;
    vtr_handle_events();
    if (open) tell_keys(console);
  }
  say("served " + std::to_string(wakes));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "open" && mode != "serve" && mode != "run") {
    std::fprintf(stderr, "usage: console_client open|serve|run\n");
    return 2;
  }
  vtr_set_error_handler(on_error);
  const vtr_console console = vtr_console_create();
  // Frame callbacks come a few times a second in a nested compositor.
  vtr_console_option(console, "unsynchronized update");
  for (int i = 2; i < argc; ++i) vtr_console_option(console, argv[i]);
  const vtr_format format = vtr_format_create_direct(32, 0xFF0000, 0xFF00, 0xFF, 0);
  if (!vtr_console_open_format(console, "console client", format, 0)) return 1;
  for (int i = 0; i < 10; ++i) vtr_console_update(console);
  say("ready");
  if (mode == "serve") serve(console, true);
  if (mode == "run") {
    while (!vtr_console_key(console)) {
      vtr_console_update(console);
      usleep(10 * 1000);
    }
    tell_keys(console);
    vtr_console_close(console);
    // Opening again fails cleanly where the display has gone.
    say("reopened " + std::to_string(vtr_console_open_format(console, "console client", format, 0)));
    vtr_console_close(console);
    serve(console, false);
  }
  vtr_console_destroy(console);
  vtr_format_destroy(format);
  return 0;
}
