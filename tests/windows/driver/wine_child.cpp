/*
 * Runs a child program with its standard output on a pipe, which the caller reads by line, and
 * waits for its end or kills it. The constructor starts it; line() gathers the pipe's bytes in
 * pending_ until a newline is there. wait() reaps the process and keeps the result in status_,
 * after which neither a wait nor a kill touches the process id again, since the system may reuse
 * it.
 */
#include "wine_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int milliseconds_until(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
  // Never negative: poll would take a negative timeout as no limit.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

WineChild::WineChild(const std::string& wine_run, const std::string& prefix,
                     const std::string& program, const std::vector<std::string>& arguments) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  std::vector<std::string> words = {wine_run, prefix, program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into words, which must stay unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy on standard output lacks the close-on-exec flag, so it alone survives the exec.
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  if (posix_spawn(&pid_, wine_run.c_str(), &actions, nullptr, argv.data(), environ) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // With this end still open here, line() would never see the end of the output.
  close(ends[1]);
  output_ = ends[0];
}

WineChild::~WineChild() {
  if (pid_ > 0 && !status_) {
    kill_now();
    wait(std::chrono::seconds(10));
  }
  if (output_ >= 0) close(output_);
}

std::optional<std::string> WineChild::line(std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    // Lines already buffered are returned before any poll, even with a zero timeout.
    const size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      std::string text = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      if (!text.empty() && text.back() == '\r') text.pop_back();
      return text;
    }
    pollfd readable{output_, POLLIN, 0};
    const int polled = poll(&readable, 1, milliseconds_until(end));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return std::nullopt;
    char buffer[256];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<size_t>(got));
  }
}

std::optional<int> WineChild::wait(std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (!status_ && pid_ > 0) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    // An exit code of 3 is stored as 3, an end by SIGKILL as -9.
    if (done == pid_) status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    else if (Clock::now() >= end) break;
    else std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

void WineChild::kill_now() {
  if (pid_ > 0 && !status_) kill(pid_, SIGKILL);
}

void end_wine_prefix(const std::string& prefix, std::chrono::seconds timeout) {
  const std::string server = "WINEPREFIX='" + prefix + "' ";
  const std::string wait = "timeout " + std::to_string(timeout.count()) + " wineserver -w";
  // timeout exits non-zero when the time runs out, which leads to the forced end.
  if (std::system((server + wait).c_str()) != 0)
    std::system((server + "wineserver -k").c_str());
}
