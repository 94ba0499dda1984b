// A Windows test program run under wine, as the Linux side of a test sees
// it: started through scripts/wine-run.sh in a wine prefix, its output read
// line by line, waited for or killed. The process that wine-run.sh becomes
// (its execs keep the process id) is the Windows program itself: the one
// whose windows carry its id, and the one a kill ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class WineChild {
 public:
  // Starts wine_run PREFIX PROGRAM ARGS...; the environment is this
  // process's.
  WineChild(const std::string& wine_run, const std::string& prefix, const std::string& program,
            const std::vector<std::string>& arguments);
  ~WineChild();  // kills the program if it is still running
  WineChild(const WineChild&) = delete;
  WineChild& operator=(const WineChild&) = delete;

  pid_t pid() const { return pid_; }

  // The next line the program printed; nullopt when it printed none within
  // timeout, or ended first.
  std::optional<std::string> line(std::chrono::milliseconds timeout);

  // The program's exit status (minus the signal's number when a signal
  // ended it) once it ended, waiting up to timeout; nullopt while it runs.
  std::optional<int> wait(std::chrono::milliseconds timeout);

  void kill_now();  // SIGKILL, as a user's kill -9

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string pending_;
  std::optional<int> status_;
};

// Waits, up to timeout, until no process of the wine prefix is left (the
// Windows programs, the guard, wine's own services); ends them when some
// are still there then. Each display test's prefix starts its next run on
// a display of its own.
void end_wine_prefix(const std::string& prefix, std::chrono::seconds timeout);
