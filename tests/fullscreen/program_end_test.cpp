// Programs with full screens, as processes (console_child), on the display
// with real modes: the desktop mode comes back however a program ends, when
// it forks, when two programs' full screens overlap in any order, and the
// mode guard itself (where it is found, when it is killed, when the X
// server goes).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "screen_state.h"
#include "x11_probe.h"

namespace {

namespace fs = std::filesystem;

// console_child in a process group of its own, as a shell runs a job, with
// pipes to its standard input and from its standard output. Killed with
// its group, and reaped, when it goes out of scope.
class ChildProgram {
 public:
  struct Launch {
    std::vector<std::string> arguments;  // OUTPUT WIDTH HEIGHT HOW [DIRECTORY]
    std::string directory;               // where it starts ("": here)
    std::vector<std::pair<std::string, std::string>> environment;
    std::string error_file;              // its standard error ("": ours)
  };

  explicit ChildProgram(const Launch& launch) {
    int in[2], out[2];
    // Close-on-exec: another child must not keep this one's input open.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      for (const int end : {in[0], in[1], out[0], out[1]}) close(end);
      if (!launch.error_file.empty() && !freopen(launch.error_file.c_str(), "w", stderr)) _exit(126);
      if (!launch.directory.empty() && chdir(launch.directory.c_str()) != 0) _exit(126);
      for (const auto& [name, value] : launch.environment) setenv(name.c_str(), value.c_str(), 1);
      signal(SIGINT, SIG_DFL);
      std::vector<char*> argv{const_cast<char*>(CONSOLE_CHILD)};
      for (const std::string& argument : launch.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(CONSOLE_CHILD, argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~ChildProgram() {
    if (pid_ > 0 && !reaped_) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(to_);
    close(from_);
  }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  pid_t pid() const { return pid_; }

  // The next line it prints, without its newline; "" when it prints none
  // within 10 s or ends first.
  std::string line() {
    std::string text;
    char c = 0;
    pollfd readable{from_, POLLIN, 0};
    while (poll(&readable, 1, 10000) == 1 && read(from_, &c, 1) == 1 && c != '\n') text += c;
    return text;
  }
  bool up() { return line() == "up"; }
  bool tell(const std::string& word) {
    const std::string text = word + "\n";
    return write(to_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  void end_input() {
    close(to_);
    to_ = -1;
  }
  // Its exit status, once it has ended.
  int wait() {
    if (!reaped_) waitpid(pid_, &status_, 0);
    reaped_ = true;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// Orphaned guards come to this process, which can then see them end.
class ProgramEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!is_desktop(screen_mode())) GTEST_SKIP() << "needs the 1920x1080 dummy display";
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }

  // The desktop mode is back and no guard is left (reaped here as orphans).
  static void expect_desktop_and_no_guard() {
    EXPECT_TRUE(eventually([] { return is_desktop(screen_mode()); })) << "still in another mode";
    EXPECT_TRUE(eventually([] {
      while (waitpid(-1, nullptr, WNOHANG) > 0) {}
      return children().empty();
    })) << "a guard or a child outlived the program";
  }
};

ChildProgram::Launch full_screen(int width, int height, const char* how) {
  return {{"fullscreen", std::to_string(width), std::to_string(height), how}, "", {}, ""};
}

struct Death {
  const char* name;
  const char* how;  // console_child's ending
  int signal;       // sent to the child's process group (0: none)
};

const Death kDeaths[] = {
    {"exit() with the console open", "exit", 0},
    {"Ctrl+C in its terminal", "wait", SIGINT},
    {"SIGTERM", "wait", SIGTERM},
    {"its terminal hangs up", "wait", SIGHUP},
    {"SIGKILL", "wait", SIGKILL},
    {"a crash", "crash", 0},
};

TEST_F(ProgramEnd, GivesTheDesktopModeBackHoweverTheProgramEnds) {
  for (const Death& death : kDeaths) {
    SCOPED_TRACE(death.name);
    ChildProgram program(full_screen(640, 480, death.how));
    ASSERT_TRUE(program.up()) << "the child's full screen did not come up";
    if (death.signal) {
      EXPECT_TRUE(is_mode(screen_mode(), 640, 480));
      kill(-program.pid(), death.signal);
    }
    program.wait();
    expect_desktop_and_no_guard();
  }
}

// ---------------------------------------------------------------------------
// Forks

// A child that a program forks and that calls exit() (as after a failed
// exec) used to run libvtr's exit-time teardown on the X connection it
// shares with the program, whose next round trip then failed ("X
// connection broken", status 1), even with the console only created.
TEST_F(ProgramEnd, AForkedChildThatExitsLeavesTheProgramsConsoleWorking) {
  for (const char* output : {"created", "windowed", "fullscreen"}) {
    SCOPED_TRACE(output);
    ChildProgram program({{output, "640", "480", "fork-exit"}, "", {}, ""});
    ASSERT_TRUE(program.up()) << "the console did not come up";
    EXPECT_EQ(program.line(), "alive");
    const int status = program.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    expect_desktop_and_no_guard();
  }
}

// A child that lives on used to keep the guard's end of its pipe open, so
// the guard did not see the program die and left its mode up.
TEST_F(ProgramEnd, AForkedChildThatLivesOnDoesNotKeepTheGuardWaiting) {
  ChildProgram program(full_screen(640, 480, "fork-live"));
  ASSERT_TRUE(program.up()) << "the full screen did not come up";
  EXPECT_TRUE(is_mode(screen_mode(), 640, 480));
  kill(program.pid(), SIGKILL);
  program.wait();
  EXPECT_TRUE(eventually([] { return is_desktop(screen_mode()); })) << "still in another mode";
  kill(-program.pid(), SIGKILL);  // the child, in the program's group
  expect_desktop_and_no_guard();
}

// ---------------------------------------------------------------------------
// Two programs' full screens at once

// How a program ends in the table below.
enum class How { close, exit, kill };
const char* name_of(How how) {
  return how == How::close ? "closes" : how == How::exit ? "exits" : "is killed";
}

void end(ChildProgram& program, How how) {
  if (how == How::close) {
    ASSERT_TRUE(program.tell("close"));
    ASSERT_EQ(program.line(), "closed");
    return;
  }
  if (how == How::exit) ASSERT_TRUE(program.tell("exit"));
  else kill(program.pid(), SIGKILL);
  program.wait();
}

// A at 640x480 starts first, then B at 800x600 (whose SDL takes 640x480
// for the desktop). Each guard used to keep the mode it saw when it
// started, and SDL restores what it saw, so that whenever A ended first
// the desktop stayed at 640x480. The desktop must come back once both have
// ended, in every order and every way of ending, and while one is up it
// keeps its own mode.
TEST_F(ProgramEnd, TwoProgramsFullScreensGiveTheDesktopBackInEveryOrder) {
  for (const bool a_first : {true, false}) {
    for (const How first : {How::close, How::exit, How::kill}) {
      for (const How second : {How::close, How::exit, How::kill}) {
        SCOPED_TRACE(std::string(a_first ? "A " : "B ") + name_of(first) + ", then " +
                     (a_first ? "B " : "A ") + name_of(second));
        ChildProgram a(full_screen(640, 480, "told"));
        ASSERT_TRUE(a.up());
        ASSERT_TRUE(is_mode(screen_mode(), 640, 480));
        ChildProgram b(full_screen(800, 600, "told"));
        ASSERT_TRUE(b.up());
        ASSERT_TRUE(is_mode(screen_mode(), 800, 600));
        end(a_first ? a : b, first);
        const int width = a_first ? 800 : 640, height = a_first ? 600 : 480;
        EXPECT_TRUE(eventually([&] { return is_mode(screen_mode(), width, height); }))
            << "the full screen still up lost its mode: " << screen_mode().width;
        end(a_first ? b : a, second);
        EXPECT_TRUE(eventually([] { return is_desktop(screen_mode()); }))
            << "the desktop did not come back: " << screen_mode().width;
        for (ChildProgram* program : {&a, &b}) {
          program->end_input();
          program->wait();
        }
        expect_desktop_and_no_guard();
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The guard itself

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A folder of the test's own under /tmp, removed with it.
struct ScratchFolder {
  ScratchFolder() : path(fs::temp_directory_path() / ("vtr-guard-test-" + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchFolder() { fs::remove_all(path); }
  fs::path path;
};

std::vector<pid_t> guards_of(pid_t program) {
  std::vector<pid_t> found;
  for (const pid_t pid : children_of(program))
    if (is_guard(pid)) found.push_back(pid);
  return found;
}

// The guard's path came from the name the loader gave the library, which
// is relative when LD_LIBRARY_PATH is: after a chdir, libvtr ran whatever
// lay at that path under the new working directory.
TEST_F(ProgramEnd, TheGuardIsTheOneBesideTheLibraryAfterTheProgramChangesDirectory) {
  const fs::path library = LIBVTR_DIR;
  ScratchFolder planted;
  const fs::path impostor = planted.path / library.filename() / "libvtr" / "vtr-mode-guard";
  fs::create_directories(impostor.parent_path());
  std::ofstream(impostor) << "#!/bin/sh\ntouch \"$0.ran\"\n";
  fs::permissions(impostor, fs::perms::owner_all);
  // libvtr is loaded as "vtr/libvtr.so.1" from the build's platform folder.
  ChildProgram program({{"fullscreen", "640", "480", "wait", planted.path.string()},
                        library.parent_path().string(),
                        {{"LD_LIBRARY_PATH", library.filename().string()}},
                        ""});
  ASSERT_TRUE(program.up());
  EXPECT_FALSE(fs::exists(impostor.string() + ".ran")) << "the planted guard ran";
  const std::vector<pid_t> guard = guards_of(program.pid());
  ASSERT_EQ(guard.size(), 1u);
  EXPECT_EQ(program_of(guard[0]), (library / "libvtr" / "vtr-mode-guard").string());
  kill(program.pid(), SIGKILL);
  program.wait();
  expect_desktop_and_no_guard();
}

// A guard that was killed used to leave the full screen unguarded without
// a word. The program says so once, in the log and on stderr, whether it
// is showing frames or waiting between runs (its message loop wakes).
TEST_F(ProgramEnd, AKilledGuardIsToldOnceInTheLogAndOnStderr) {
  for (const char* how : {"run", "serve"}) {
    SCOPED_TRACE(how);
    ScratchFolder folder;
    const fs::path log = folder.path / "vtr.log", errors = folder.path / "stderr";
    ChildProgram program({{"fullscreen", "640", "480", how},
                          "",
                          {{"VTR_LOG", log.string()}},
                          errors.string()});
    ASSERT_TRUE(program.up());
    const std::vector<pid_t> guard = guards_of(program.pid());
    ASSERT_EQ(guard.size(), 1u);
    kill(guard[0], SIGKILL);
    const std::string told =
        "the mode guard (process " + std::to_string(guard[0]) + ") has ended: should the " +
        "program die, the display keeps the full screen's mode";
    EXPECT_TRUE(eventually([&] { return read_file(errors).find(told) != std::string::npos; }))
        << read_file(errors);
    // Frames, or events, go on a while: it is said once.
    usleep(500 * 1000);
    EXPECT_EQ(count_of(read_file(errors), "vtr: " + told), 1u) << read_file(errors);
    EXPECT_EQ(count_of(read_file(log), "note: " + told), 1u);
    kill(program.pid(), SIGKILL);
    program.wait();
    // Unguarded, as it said: the test puts the desktop back itself.
    EXPECT_TRUE(is_mode(screen_mode(), 640, 480));
    ASSERT_TRUE(set_mode(1920, 1080));
    expect_desktop_and_no_guard();
  }
}

// An Xvfb of the test's own, started by scripts/display-lib.sh on a free
// display from 100 up (the low ones are where desktops and other sessions'
// servers are), under a shell that reaps it once it is killed: the
// display (":N"), the server's pid and the shell's, or an empty display.
struct PrivateXvfb {
  std::string display;
  pid_t server = 0, shell = 0;
};

PrivateXvfb start_private_xvfb() {
  const std::string script = std::string("source ") + DISPLAY_LIB +
                             "; f=$(mktemp); x_server_start \"$f\" Xvfb -nolisten tcp -screen 0"
                             " 800x600x24 && x_server_wait \"$f\" 200 || exit 1; rm -f \"$f\";"
                             " echo \"$DISPLAY $x_server_pid\"; exec >&-; wait \"$x_server_pid\"";
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return {};
  const pid_t shell = fork();
  if (shell == 0) {
    dup2(output[1], STDOUT_FILENO);
    execlp("bash", "bash", "-c", script.c_str(), nullptr);
    _exit(127);
  }
  close(output[1]);
  FILE* lines = fdopen(output[0], "r");
  char display[32] = {};
  long server = 0;
  const bool started = lines && std::fscanf(lines, "%31s %ld", display, &server) == 2;
  if (lines) std::fclose(lines);
  if (!started) {
    waitpid(shell, nullptr, 0);
    return {};
  }
  return {display, static_cast<pid_t>(server), shell};
}

// When the X server went away, the guard added Xlib's own message to the
// program's. The guard runs here on an X server of the test's own, which
// is then killed.
TEST(ModeGuard, SaysNothingWhenTheXServerGoes) {
  ScratchFolder folder;
  const PrivateXvfb server = start_private_xvfb();
  ASSERT_FALSE(server.display.empty()) << "no X server";
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  const fs::path errors = folder.path / "stderr";
  const pid_t guard = fork();
  if (guard == 0) {
    dup2(ends[1], STDIN_FILENO);
    if (!freopen(errors.c_str(), "w", stderr)) _exit(126);
    setenv("DISPLAY", server.display.c_str(), 1);
    const std::string path = std::string(LIBVTR_DIR) + "/libvtr/vtr-mode-guard";
    execl(path.c_str(), path.c_str(), nullptr);
    _exit(127);
  }
  close(ends[1]);
  char ready = 0;
  pollfd answer{ends[0], POLLIN, 0};
  EXPECT_EQ(poll(&answer, 1, 10000), 1);
  EXPECT_EQ(read(ends[0], &ready, 1), 1);
  EXPECT_EQ(ready, 'r');
  kill(server.server, SIGKILL);
  waitpid(server.shell, nullptr, 0);
  int status = 0;
  EXPECT_EQ(waitpid(guard, &status, 0), guard);
  close(ends[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(read_file(errors), "");
}

}  // namespace
