// Starts, keeps and dismisses the desktop mode's guard process.
#include "display/sdl2_mode_guard.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

extern char** environ;

namespace vtr::display {
namespace {

// How long the guard may take to read the display's configuration, and to
// exit once dismissed.
constexpr int kReadyMs = 5000;
constexpr auto kExitWait = std::chrono::seconds(2);

struct Guard {
  pid_t pid = 0;
  int socket = -1;  // the program's end; the guard's is its standard input
  pid_t owner = 0;  // the process that started it (not a forked child)
  int holds = 0;
};
Guard guard;

// The guard lies in "libvtr/" beside the library that holds this code.
std::string guard_path() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&hold_desktop_mode), &info) || !info.dli_fname)
    return "libvtr/vtr-mode-guard";
  const std::string library = info.dli_fname;
  const size_t slash = library.rfind('/');
  return (slash == std::string::npos ? std::string(".") : library.substr(0, slash)) +
         "/libvtr/vtr-mode-guard";
}

// Reaps the guard if it exits within the wait; a guard that is still
// running then exits on its own when it sees its word or the pipe's end.
void reap(pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + kExitWait;
  while (waitpid(pid, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The guard runs in its own process group, with default signal actions and
// none blocked, and inherits no descriptor but its end of the socket and
// the program's standard error (it keeps no one's output pipe open).
bool spawn(const std::string& path, int guard_end, pid_t& pid, std::string& why) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, guard_end, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  const int failed = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) why = "the mode guard " + path + " cannot start: " + std::strerror(failed);
  return failed == 0;
}

// Waits for the guard's 'r'; false when it ends or stays silent instead.
bool ready(int socket) {
  pollfd watched{socket, POLLIN, 0};
  int polled;
  while ((polled = poll(&watched, 1, kReadyMs)) < 0 && errno == EINTR) {}
  char word = 0;
  return polled == 1 && read(socket, &word, 1) == 1 && word == 'r';
}

bool start(std::string& why) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    why = std::string("the mode guard's socket cannot be made: ") + std::strerror(errno);
    return false;
  }
  const std::string path = guard_path();
  pid_t pid = 0;
  const bool spawned = spawn(path, ends[1], pid, why);
  close(ends[1]);
  if (!spawned) {
    close(ends[0]);
    return false;
  }
  if (!ready(ends[0])) {
    why = "the mode guard " + path + " cannot read the display's configuration";
    kill(pid, SIGKILL);
    close(ends[0]);
    reap(pid);
    return false;
  }
  guard = {pid, ends[0], getpid(), 0};
  return true;
}

}  // namespace

bool hold_desktop_mode(std::string& why) {
  // A forked child does not share the program's guard.
  if (guard.pid && guard.owner != getpid()) guard = {};
  if (!guard.pid && !start(why)) return false;
  ++guard.holds;
  return true;
}

void release_desktop_mode() {
  if (!guard.pid || guard.owner != getpid() || --guard.holds > 0) return;
  send(guard.socket, "d", 1, MSG_NOSIGNAL);
  close(guard.socket);
  reap(guard.pid);
  guard = {};
}

}  // namespace vtr::display
