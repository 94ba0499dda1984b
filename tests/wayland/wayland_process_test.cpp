// Whole processes with a console on Wayland (console_client), against
// compositors of the test's own, nested in the X display the test runs on
// (scripts/with-display.sh), so that it can kill them: which driver a wrong
// WAYLAND_DISPLAY gives, without a crash or a hang; a console served
// between runs through the event source (keys, the compositor's pings); a
// compositor that dies, during a run and between runs: one error, a close
// request, an open after it that fails cleanly, and an idle process that
// burns no CPU.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The private folder every compositor and client of this process shares,
// as XDG_RUNTIME_DIR (0700, as a session's).
const std::string& runtime() {
  static const std::string folder = [] {
    char name[] = "/tmp/vtr-wayland-process-XXXXXX";
    const char* made = mkdtemp(name);
    return std::string(made ? made : "");
  }();
  return folder;
}

// The folder goes when the tests end.
class RemoveRuntime : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    if (!runtime().empty()) fs::remove_all(runtime(), ignored);
  }
};
[[maybe_unused]] ::testing::Environment* const remove_runtime =
    ::testing::AddGlobalTestEnvironment(new RemoveRuntime);

// A child process with its stdin and stdout on pipes and an environment
// of its own.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& vars,
          const std::string& stderr_path = "/dev/null") {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      const int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (err >= 0) dup2(err, STDERR_FILENO);
      for (const auto& [name, value] : vars) {
        if (value.empty()) unsetenv(name.c_str());
        else setenv(name.c_str(), value.c_str(), 1);
      }
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
  }
  // Asks it to end (SIGTERM), and kills it if it does not soon.
  ~Process() {
    end_stdin();
    if (stdout_ >= 0) close(stdout_);
    if (pid_ <= 0 || status_) return;
    kill(pid_, SIGTERM);
    if (exit_status(seconds(5))) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }

  // The next line it writes, within timeout; nullopt when none comes.
  std::optional<std::string> line(Clock::duration timeout = seconds(20)) {
    const Clock::time_point end = Clock::now() + timeout;
    for (;;) {
      if (const size_t at = buffer_.find('\n'); at != std::string::npos) {
        std::string line = buffer_.substr(0, at);
        buffer_.erase(0, at + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      pollfd ready{stdout_, POLLIN, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
        return std::nullopt;
      char chunk[512];
      const ssize_t count = read(stdout_, chunk, sizeof chunk);
      if (count <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(count));
    }
  }

  // The lines up to and including the first that starts with prefix;
  // empty when it does not come within timeout.
  std::vector<std::string> lines_until(const std::string& prefix,
                                       Clock::duration timeout = seconds(20)) {
    std::vector<std::string> lines;
    const Clock::time_point end = Clock::now() + timeout;
    while (const std::optional<std::string> next = line(end - Clock::now())) {
      lines.push_back(*next);
      if (next->rfind(prefix, 0) == 0) return lines;
    }
    return {};
  }

  void end_stdin() {
    if (stdin_ >= 0) close(stdin_);
    stdin_ = -1;
  }

  // Its exit status, waiting up to timeout; nullopt while it runs on.
  std::optional<int> exit_status(Clock::duration timeout = seconds(20)) {
    const Clock::time_point end = Clock::now() + timeout;
    while (!status_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
      else if (Clock::now() > end) return std::nullopt;
      else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return *status_;
  }

  // The CPU time it has used, in clock ticks (user and system).
  long cpu_ticks() const {
    std::istringstream stat(read_file("/proc/" + std::to_string(pid_) + "/stat"));
    std::string field;
    // The name (field 2) has no spaces here; utime and stime are 14 and 15.
    long ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i)
      if (i >= 14) ticks += std::stol(field);
    return ticks;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1, stdout_ = -1;
  std::string buffer_;
  std::optional<int> status_;
};

// A weston of the test's own, nested in the test's X display, logging the
// protocol it speaks (WAYLAND_DEBUG=server) to a file of its own.
class Compositor {
 public:
  explicit Compositor(const std::string& name)
      : socket_(name),
        log_(runtime() + "/" + name + ".log"),
        protocol_(runtime() + "/" + name + ".protocol") {
    weston_.emplace(std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman",
                                             "--idle-time=0", "--width=640", "--height=480",
                                             "--socket=" + name, "--log=" + log_},
                    std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime()},
                                                       {"WAYLAND_DISPLAY", ""},
                                                       {"WAYLAND_SOCKET", ""},
                                                       {"WAYLAND_DEBUG", "server"}},
                    protocol_);
    // Ready once its shell has started (the socket comes earlier).
    const Clock::time_point end = Clock::now() + seconds(20);
    while (Clock::now() < end && !ready()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  bool ready() const {
    return fs::exists(runtime() + "/" + socket_) &&
           read_file(log_).find("weston-desktop-shell") != std::string::npos;
  }
  const std::string& socket() const { return socket_; }
  std::string protocol() const { return read_file(protocol_); }
  void kill_now() {
    kill(weston_->pid(), SIGKILL);
    weston_->exit_status();
  }

 private:
  std::string socket_, log_, protocol_;
  std::optional<Process> weston_;
};

// The environment of a client of compositor socket (a name in runtime(),
// or a path), beside the test's X display, as in a desktop session.
std::map<std::string, std::string> client_env(const std::string& socket,
                                              const std::string& log = "") {
  return {{"XDG_RUNTIME_DIR", runtime()}, {"WAYLAND_DISPLAY", socket}, {"SDL_VIDEODRIVER", ""},
          {"VTR_DISPLAY", ""},            {"VTR_LOG", log}};
}

std::string client() { return VTR_CONSOLE_CLIENT; }

// Runs xdotool with args on the compositor's window in the test's display:
// keys go to the Wayland window the compositor focuses, the pointer moves
// over its output.
bool on_compositor(const std::string& args) {
  const std::string command = "xdotool search --sync --class 'Weston Compositor' " + args +
                              " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

class WaylandProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    if (env("DISPLAY").empty() || runtime().empty())
      GTEST_SKIP() << "needs an X display (scripts/with-display.sh)";
  }
};

// ---------------------------------------------------------------------------
// A wrong WAYLAND_DISPLAY

// Binds a Unix socket at path that listens and never accepts: connections
// succeed and get no answer.
class SilentSocket {
 public:
  explicit SilentSocket(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 8);
  }
  ~SilentSocket() { close(fd_); }

 private:
  int fd_;
};

struct DisplayCase {
  const char* behaviour;
  std::string socket;  // WAYLAND_DISPLAY
  std::string note;    // the log's note of the driver
};

TEST_F(WaylandProcess, AWrongWaylandDisplayGivesX11WithoutACrashOrAHang) {
  const Compositor weston("wayland-real");
  ASSERT_TRUE(weston.ready());
  const SilentSocket silent(runtime() + "/wayland-silent");
  const std::string stale = runtime() + "/wayland-stale";
  std::ofstream(stale).put('\n');
  // The X server's own socket: a live socket of another protocol.
  const std::string x_socket = "/tmp/.X11-unix/X" + env("DISPLAY").substr(1);
  const DisplayCase cases[] = {
      {"no such socket", "wayland-none", "note: video on x11: no live Wayland compositor"},
      {"a stale file", stale, "note: video on x11: no live Wayland compositor"},
      {"the X server's socket", x_socket,
       "note: video on x11: no Wayland compositor at " + x_socket},
      {"a socket that never answers", "wayland-silent",
       "note: video on x11: no Wayland compositor at " + runtime() + "/wayland-silent"},
      {"a compositor", weston.socket(),
       "note: video on wayland: WAYLAND_DISPLAY names a live compositor"},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.behaviour);
    const std::string log = runtime() + "/open.log";
    Process open({client(), "open"}, client_env(c.socket, log));
    EXPECT_TRUE(open.line().has_value()) << "no console";
    const std::optional<int> status = open.exit_status();
    ASSERT_TRUE(status.has_value()) << "hangs";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    EXPECT_NE(read_file(log).find(c.note), std::string::npos) << read_file(log);
  }
}

// ---------------------------------------------------------------------------
// Between runs

TEST_F(WaylandProcess, KeysTypedBetweenRunsWakeTheEventSourceAndAreHandled) {
  const Compositor weston("wayland-keys");
  ASSERT_TRUE(weston.ready());
  Process serving({client(), "serve"}, client_env(weston.socket()));
  ASSERT_EQ(serving.line(), "ready");
  // A new window takes the focus: the keys are the console's.
  ASSERT_TRUE(on_compositor("windowfocus --sync key --delay 50 a b c"));
  std::vector<std::string> keys;
  for (int i = 0; i < 3; ++i)
    if (std::optional<std::string> line = serving.line(seconds(10))) keys.push_back(*line);
  EXPECT_EQ(keys, (std::vector<std::string>{"key 97", "key 98", "key 99"}));
}

// The compositor pings a client when the pointer enters its window; a
// client that does not answer is taken for hung. A full-screen console is
// under the pointer wherever it comes onto the output.
TEST_F(WaylandProcess, TheCompositorsPingsAreAnsweredBetweenRuns) {
  const Compositor weston("wayland-ping");
  ASSERT_TRUE(weston.ready());
  Process serving({client(), "serve", "fullscreen output"}, client_env(weston.socket()));
  ASSERT_EQ(serving.line(), "ready");
  // Idle by now; the pointer leaves the output and comes back.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(on_compositor("mousemove --window %1 700 500 sleep 0.3 mousemove --window %1 300 200"));
  // The answer is one message: given a few seconds, none is missing.
  const std::regex ping(R"( -> xdg_wm_base@(\d+)\.ping\((\d+)\))");
  std::vector<std::string> unanswered;
  const Clock::time_point end = Clock::now() + seconds(5);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string protocol = weston.protocol();
    unanswered.clear();
    for (std::sregex_iterator at(protocol.begin(), protocol.end(), ping), none; at != none; ++at) {
      const std::string pong = "xdg_wm_base@" + (*at)[1].str() + ".pong(" + (*at)[2].str() + ")";
      if (protocol.find(pong) == std::string::npos) unanswered.push_back(pong);
    }
    if (std::regex_search(protocol, ping) && unanswered.empty()) break;
  } while (Clock::now() < end);
  EXPECT_TRUE(std::regex_search(weston.protocol(), ping)) << "the compositor sent no ping";
  EXPECT_TRUE(unanswered.empty()) << unanswered.front() << " did not come";
}

// ---------------------------------------------------------------------------
// A compositor that dies

// The errors among lines.
std::vector<std::string> errors_in(const std::vector<std::string>& lines) {
  std::vector<std::string> errors;
  for (const std::string& line : lines)
    if (line.rfind("error: ", 0) == 0) errors.push_back(line);
  return errors;
}

// The CPU ticks process uses over two seconds of its idling (100 ticks a
// second would be a whole core).
long ticks_over_two_seconds(const Process& process) {
  const long before = process.cpu_ticks();
  std::this_thread::sleep_for(seconds(2));
  return process.cpu_ticks() - before;
}

struct DeathCase {
  const char* when;
  const char* mode;  // console_client's
};

TEST_F(WaylandProcess, ACompositorThatDiesIsOneErrorAndACloseRequestAndNoCpuBurned) {
  const DeathCase cases[] = {{"during a run", "run"}, {"between runs", "serve"}};
  for (const DeathCase& c : cases) {
    SCOPED_TRACE(c.when);
    Compositor weston(std::string("wayland-dies-") + c.mode);
    ASSERT_TRUE(weston.ready());
    Process client_process({client(), c.mode}, client_env(weston.socket()));
    ASSERT_EQ(client_process.line(), "ready");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    weston.kill_now();
    const std::vector<std::string> told = client_process.lines_until("key ", seconds(10));
    ASSERT_FALSE(told.empty()) << "no close request";
    EXPECT_EQ(told.back(), "key 65536");
    const std::vector<std::string> errors = errors_in(told);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Wayland compositor"), std::string::npos) << errors[0];
    if (c.mode == std::string("run")) {
      // The run closed its console; opening it again fails, as an error.
      const std::vector<std::string> reopened = client_process.lines_until("reopened ");
      ASSERT_FALSE(reopened.empty()) << "the reopen did not return";
      EXPECT_EQ(reopened.back(), "reopened 0");
      EXPECT_EQ(errors_in(reopened).size(), 1u);
    }
    // Idle now (the run closed its console; serving, the console is left
    // open): an upper bound that a loaded machine cannot break.
    EXPECT_LT(ticks_over_two_seconds(client_process), 20);
    client_process.end_stdin();
    const std::vector<std::string> rest = client_process.lines_until("served");
    EXPECT_FALSE(rest.empty());
    EXPECT_TRUE(errors_in(rest).empty()) << errors_in(rest).front();
    EXPECT_EQ(client_process.exit_status(), 0);
  }
}

}  // namespace
