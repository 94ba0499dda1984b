// The log: VTR_LOG turns it on from the first call, one line per call with
// its arguments and result, each error's message, every occurrence of a
// recurring error, and the logging options. Runs as one process with
// VTR_LOG set, the tests in order, each reading the lines it added.
#include <fstream>
#include <cstdlib>

#include "test_system.h"
#include "vtr_test_support.h"

namespace vtr {
namespace {

using testing_support::hex_of;

// Started by hand, the tests log to a file in the working folder; ctest
// names one in the build tree.
const bool kLogFile = std::getenv("VTR_LOG") || test_system::set_env("VTR_LOG", "vtr_log_tests.log");

std::vector<std::string> log_lines() {
  std::ifstream in(std::getenv("VTR_LOG"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines written since the last call.
std::vector<std::string> new_lines() {
  static size_t seen = 0;
  std::vector<std::string> all = log_lines();
  std::vector<std::string> fresh(all.begin() + std::min(seen, all.size()), all.end());
  seen = all.size();
  return fresh;
}

void ignore(vtr_error) {}

TEST(Log, StartsWithTheFirstCall) {
  vtr_set_error_handler(ignore);
  std::vector<std::string> lines = new_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("SetErrorHandler(0x", 0), 0u) << lines[0];
}

TEST(Log, OneLinePerCallWithArgumentsAndResult) {
  vtr_console c = vtr_console_create();
  std::string h = hex_of(c);
  vtr_console_option(c, "default width 320");
  vtr_console_option(c, "default width abc");
  vtr_format f = vtr_format_create_direct(32, 0xFF0000, 0xFF00, 0xFF, 0);
  vtr_console_open_format(c, "say \"hi\"", f, 0);
  vtr_console_width(c);
  vtr_console_destroy(c);
  std::vector<std::string> expected = {
      "ConsoleCreate() = " + h,
      "ConsoleOption(" + h + ", \"default width 320\") = 1",
      "error: ConsoleOption: \"default width abc\": value is not a whole number",
      "ConsoleOption(" + h + ", \"default width abc\") = 0",
      "FormatCreateDirect(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00000000) = " + hex_of(f),
      "ConsoleOpenFormat(" + h + ", \"say \\\"hi\\\"\", " + hex_of(f) + ", 0) = 1",
      "ConsoleWidth(" + h + ") = 320",
      "ConsoleDestroy(" + h + ") = 1",
  };
  EXPECT_EQ(new_lines(), expected);
}

TEST(Log, EveryOccurrenceOfARecurringErrorIsLogged) {
  vtr_console c = vtr_console_create();
  new_lines();
  for (int frame = 0; frame < 3; ++frame) vtr_console_update(c);
  std::string error = "error: ConsoleUpdate: console " + hex_of(c) + ": not open";
  std::string call = "ConsoleUpdate(" + hex_of(c) + ") = 0";
  EXPECT_EQ(new_lines(), (std::vector<std::string>{error, call, error, call, error, call}));
  vtr_console_destroy(c);
  new_lines();
}

TEST(Log, ReportWritesTheMessage) {
  static vtr_error last;
  vtr_set_error_handler([](vtr_error e) { last = e; });
  vtr_format_bits(0);
  testing::internal::CaptureStderr();
  vtr_error_report(last);
  testing::internal::GetCapturedStderr();
  std::vector<std::string> lines = new_lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "error: FormatBits: format 0x00000000: no format (0)");
  EXPECT_EQ(lines[2], "FormatBits(0x00000000) = 0");
  EXPECT_EQ(lines[3], "report: FormatBits: format 0x00000000: no format (0)");
  EXPECT_EQ(lines[4], "ErrorReport(" + hex_of(last) + ")");
  vtr_set_error_handler(ignore);
  new_lines();
}

TEST(Log, TheLoggingOptionsTurnItOffAndOnAgain) {
  vtr_console c = vtr_console_create();
  new_lines();
  vtr_console_option(c, "disable logging");
  vtr_console_mode(c, 0);
  vtr_console_option(c, "enable logging");
  std::string h = hex_of(c);
  EXPECT_EQ(new_lines(), (std::vector<std::string>{"ConsoleOption(" + h + ", \"enable logging\") = 1"}))
      << "nothing while off; the call that turns it on is logged, into the same file";
  vtr_console_destroy(c);
}

}  // namespace
}  // namespace vtr
