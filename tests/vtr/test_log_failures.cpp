// A log that cannot be opened or written, and text from the environment in
// the log: each case runs in a child process of its own, because the log
// reads VTR_LOG once per process, at the first call.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "vtr_test_support.h"

namespace vtr {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class LogFailureTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vtr-log-failures-" + std::to_string(getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs body in a child whose working directory is dir_, with the given
  // environment and the recording handler installed by the first call;
  // returns the messages the handler got, then the lines body added.
  Lines in_child(const std::vector<std::pair<const char*, std::string>>& environment,
                 const std::function<void(Lines&)>& body) {
    int pipe_ends[2];
    EXPECT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(pipe_ends[0]);
      if (chdir(dir_.c_str()) != 0) _exit(2);
      setenv("VTR_DISPLAY", "memory", 1);
      unsetenv("VTR_LOG");
      for (const auto& [name, value] : environment) setenv(name, value.c_str(), 1);
      vtr_set_error_handler(record_error);
      Lines said;
      body(said);
      std::string out;
      for (const Lines* lines : {&reported(), &said})
        for (const std::string& line : *lines) out += line + '\n';
      if (write(pipe_ends[1], out.data(), out.size()) != static_cast<ssize_t>(out.size()))
        _exit(3);
      _exit(0);
    }
    close(pipe_ends[1]);
    std::string in;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) in.append(buffer, n);
    close(pipe_ends[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    Lines lines;
    std::istringstream stream(in);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
  }

  static std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

// A VTR_LOG that cannot be logged to used to turn logging off silently
// (or, for /dev/full, claim success while every write failed). It is one
// error, at the first call; the option that asks for the log again fails
// with the reason as its own error.
// /proc/self/comm and /proc/self/mem used to pass as regular files (the
// log renamed the process, or wrote into its memory), and a hard link
// emptied the file it is another name of.
TEST_F(LogFailureTest, AnUnusableLogIsReportedOnceAndTheOptionFails) {
  fs::create_symlink(dir_ / "victim", dir_ / "link.log");
  std::ofstream(dir_ / "precious") << "keep me\n";
  fs::create_hard_link(dir_ / "precious", dir_ / "hard.log");
  const struct {
    std::string path;
    std::string why;
  } cases[] = {
      {"/dev/full", "not a regular file"},
      {(dir_ / "no-such-dir" / "x.log").string(), "cannot open: No such file or directory"},
      {(dir_ / "link.log").string(), "is a symbolic link, which the log does not follow"},
      {"/proc/self/comm", "on the kernel's proc file system, not a file on disk"},
      {"/proc/self/mem", "on the kernel's proc file system, not a file on disk"},
      {(dir_ / "hard.log").string(), "has other names (hard links), which the log does not write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string log = "log file \"" + c.path + "\": " + c.why;
    const Lines lines = in_child({{"VTR_LOG", c.path}}, [](Lines& said) {
      vtr_mode_valid(0);
      const vtr_console console = vtr_console_create();
      said.push_back("option: " + std::to_string(vtr_console_option(console, "enable logging")));
    });
    EXPECT_EQ(lines, (Lines{"SetErrorHandler: " + log,
                            "ConsoleOption: \"enable logging\": " + log, "option: 0"}));
  }
  EXPECT_FALSE(fs::exists(dir_ / "victim"));
  EXPECT_EQ(read_file(dir_ / "precious"), "keep me\n");
}

// "enable logging" used to open "vtr.log" with fopen("w"), following a
// planted symbolic link and emptying the file it pointed to.
TEST_F(LogFailureTest, AVtrLogSymlinkIsNotFollowed) {
  std::ofstream(dir_ / "precious") << "keep me\n";
  fs::create_symlink(dir_ / "precious", dir_ / "vtr.log");
  const Lines lines = in_child({}, [](Lines& said) {
    const vtr_console console = vtr_console_create();
    said.push_back("option: " + std::to_string(vtr_console_option(console, "enable logging")));
  });
  EXPECT_EQ(lines, (Lines{"ConsoleOption: \"enable logging\": log file \"vtr.log\": is a "
                          "symbolic link, which the log does not follow",
                          "option: 0"}));
  EXPECT_EQ(read_file(dir_ / "precious"), "keep me\n");
}

// A log whose writes start failing (here: the file size limit) is reported
// once, by the call whose line could not be written, and logging stops.
TEST_F(LogFailureTest, AFailedWriteIsReportedOnceAndEndsLogging) {
  const fs::path log = dir_ / "small.log";
  const Lines lines = in_child({{"VTR_LOG", log.string()}}, [](Lines&) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{300, 300};
    setrlimit(RLIMIT_FSIZE, &limit);
    for (int i = 0; i < 100; ++i) vtr_mode_valid(0);
  });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "ModeValid: log file \"" + log.string() +
                          "\": cannot write: File too large; logging is off");
  EXPECT_LE(fs::file_size(log), 300u);
}

// Text from the environment used to reach messages and the log as it was:
// a newline forged a log line, an escape reached the terminal.
TEST_F(LogFailureTest, EnvironmentTextsAreEscapedInMessagesAndTheLog) {
  const fs::path log = dir_ / "vtr.log";
  const struct {
    const char* variable;
    const char* value;
    const char* shown;
  } cases[] = {
      {"VTR_DISPLAY", "memory\nerror: forged\x1B[2J", "\"memory\\x0Aerror: forged\\x1B[2J\""},
      {"VTR_MEMORY_MODES", "1x1x32\nerror: forged", "\"1x1x32\\x0Aerror: forged\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable);
    const Lines lines =
        in_child({{"VTR_LOG", log.string()}, {c.variable, c.value}},
                 [](Lines& said) { said.push_back(vtr_console_create() ? "console" : "none"); });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(c.shown), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "none");
    const std::string written = read_file(log);
    EXPECT_EQ(written.find("\nerror: forged"), std::string::npos) << written;
    EXPECT_EQ(written.find('\x1B'), std::string::npos) << written;
    EXPECT_NE(written.find(c.shown), std::string::npos) << written;
  }
}

}  // namespace
}  // namespace vtr
