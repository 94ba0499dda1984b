// Starts, keeps and dismisses the desktop mode's guard process, and notices
// when it is gone.
#include "display/sdl2_mode_guard.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "event_source.h"

extern char** environ;

namespace vtr::display {
namespace {

// How long the guard may take to read or set the display's configuration,
// and to exit once dismissed.
constexpr int kAnswerMs = 5000;
constexpr auto kExitWait = std::chrono::seconds(2);

struct Guard {
  pid_t pid = 0;
  int socket = -1;  // the program's end; the guard's is its standard input
  int holds = 0;
};
Guard guard;
// Holds taken on a guard that has gone since: their releases end nothing.
int holds_of_gone_guard = 0;
// Why the guard went, until mode_guard_lost tells it.
std::string gone_guard;

// The guard lies in "libvtr/" beside the library that holds this code. The
// loader may have found the library by a relative name (a relative
// LD_LIBRARY_PATH): the name is made absolute while the library loads,
// when it still names the file the loader opened, before the program can
// change its working directory; after a chdir the relative name would
// lead to whatever lies at that path under the new one.
std::string find_guard() {
  Dl_info info{};
  char library[PATH_MAX];
  if (!dladdr(reinterpret_cast<void*>(&hold_desktop_mode), &info) || !info.dli_fname ||
      !realpath(info.dli_fname, library))
    return "";
  const std::string path = library;
  return path.substr(0, path.rfind('/')) + "/libvtr/vtr-mode-guard";
}
const std::string guard_path = find_guard();

// Reaps the guard if it exits within the wait; a guard that is still
// running then exits on its own when it sees its word or the pipe's end.
void reap(pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + kExitWait;
  while (waitpid(pid, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void forget_guard() {
  if (guard.socket >= 0) close(guard.socket);
  guard = {};
}

// The guard ended on its own (it was killed): the full screens that it
// held are unguarded from now on.
void guard_gone() {
  gone_guard = "the mode guard (process " + std::to_string(guard.pid) +
               ") has ended: should the program die, the display keeps the full screen's mode";
  holds_of_gone_guard += guard.holds;
  reap(guard.pid);
  forget_guard();
}

// A forked child must not keep the program's end of the guard's socket:
// while it lived, the guard would not see the program die. It holds
// nothing of its parent's guard.
void forget_guard_in_child() {
  forget_guard();
  holds_of_gone_guard = 0;
  gone_guard.clear();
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

// Waits for the guard's answer; false when it ends or stays silent instead.
bool answered(int socket, char expected) {
  pollfd watched{socket, POLLIN, 0};
  int polled;
  while ((polled = poll(&watched, 1, kAnswerMs)) < 0 && errno == EINTR) {}
  char word = 0;
  return polled == 1 && read(socket, &word, 1) == 1 && word == expected;
}

// Sends the guard a word and waits for its 'k'; false when it does not
// answer (it is gone).
bool ask(char word) {
  return send(guard.socket, &word, 1, MSG_NOSIGNAL) == 1 && answered(guard.socket, 'k');
}

bool start(std::string& why) {
  static const bool forgotten_in_children =
      pthread_atfork(nullptr, nullptr, forget_guard_in_child) == 0;
  (void)forgotten_in_children;
  if (guard_path.empty()) {
    why = "the mode guard cannot be found: libvtr's own path is not known";
    return false;
  }
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    why = std::string("the mode guard's socket cannot be made: ") + std::strerror(errno);
    return false;
  }
  pid_t pid = 0;
  const bool spawned = spawn(guard_path, ends[1], pid, why);
  close(ends[1]);
  if (!spawned) {
    close(ends[0]);
    return false;
  }
  if (!answered(ends[0], 'r')) {
    why = "the mode guard " + guard_path + " cannot read the display's configuration";
    kill(pid, SIGKILL);
    close(ends[0]);
    reap(pid);
    return false;
  }
  guard = {pid, ends[0], 0};
  // The socket's end (the guard was killed) wakes the program's message
  // loop, whose pump then tells of it.
  watch_events(guard.socket);
  return true;
}

}  // namespace

bool hold_desktop_mode(std::string& why) {
  if (!guard.pid && !start(why)) return false;
  ++guard.holds;
  return true;
}

void desktop_mode_switched() {
  if (guard.pid && !ask('s')) guard_gone();
}

// The guard restores the mode before it answers, so the display has it
// when this returns. A guard found gone here concerned a full screen that
// has just closed: there is nothing left to tell.
void release_desktop_mode() {
  if (holds_of_gone_guard > 0) {
    --holds_of_gone_guard;
    return;
  }
  if (!guard.pid || --guard.holds > 0) return;
  ask('d');
  reap(guard.pid);
  forget_guard();
}

bool mode_guard_lost(std::string& why) {
  if (guard.pid) {
    // While the guard lives its socket stays empty: it only answers words.
    pollfd watched{guard.socket, POLLIN, 0};
    if (poll(&watched, 1, 0) == 1) guard_gone();
  }
  if (gone_guard.empty()) return false;
  why.swap(gone_guard);
  gone_guard.clear();
  return true;
}

}  // namespace vtr::display
