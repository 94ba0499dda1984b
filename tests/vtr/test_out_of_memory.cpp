// The toolkit when memory runs out, in a child process whose address space
// is limited (fork and rlimits: POSIX only).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "errors.h"
#include "vtr_test_support.h"

namespace vtr {
namespace {

using testing_support::take_errors;

class OutOfMemoryTest : public testing_support::ToolkitTest {};

// An allocation that failed inside a call used to throw std::bad_alloc
// through the C interface, ending a C caller. In a child whose address space
// is limited to a little more than it uses, an option text of 64 MiB cannot
// be quoted for its message: the call fails with an error instead.
TEST_F(OutOfMemoryTest, RunningOutOfMemoryIsAnErrorOfTheCall) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  const vtr_console console = make_console();
  const std::string option(64 << 20, 'x');
  const pid_t child = fork();
  if (child == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t used = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE);
    const rlimit limit{used + (32 << 20), used + (32 << 20)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    try {
      const int32_t result = vtr_console_option(console, option.c_str());
      const auto errors = take_errors();
      _exit(result == 0 && errors == std::vector<std::string>{"ConsoleOption: out of memory"} ? 0
                                                                                             : 1);
    } catch (...) {
      _exit(3);  // the exception came through
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vtr
