// While a box is up, a fork handler makes the child that SDL forks for it
// die with the program and close the sockets it inherited before it opens a
// connection of its own.
#include "display/sdl2_message_box.h"

#include <SDL.h>
#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace vtr::display {
namespace {

// Set while a box is being shown: the forks made then are SDL's box.
std::atomic<bool> showing{false};
std::atomic<pid_t> program{0};

void close_inherited_sockets() {
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return;
  const int own = dirfd(fds);
  while (const dirent* entry = readdir(fds)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || fd <= STDERR_FILENO || fd == own) continue;
    struct stat status;
    if (fstat(static_cast<int>(fd), &status) == 0 && S_ISSOCK(status.st_mode))
      close(static_cast<int>(fd));
  }
  closedir(fds);
}

// Runs in every child forked by this process, first thing after the fork.
void in_forked_child() {
  if (!showing.load()) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The program may have died before the line above took effect.
  if (getppid() != program.load()) _exit(1);
  close_inherited_sockets();
}

}  // namespace

void show_message_box(const std::string& title, const std::string& text, SDL_Window* parent) {
  static const bool handled = pthread_atfork(nullptr, nullptr, in_forked_child) == 0;
  (void)handled;
  program = getpid();
  showing = true;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), parent);
  showing = false;
}

}  // namespace vtr::display
