// Consoles on the memory backend: opening with a format and with a mode,
// reopening, update, keys with and without buffering, blocking, and the
// calls of a program's normal flow raising no error.
#include <cstring>

#include "display/memory.h"
#include "console.h"
#include "vtr_test_support.h"

namespace vtr {
namespace {

using testing_support::take_errors;

class ConsoleTest : public testing_support::ToolkitTest {
 protected:
  display::MemoryBackend& memory(vtr_console c) {
    return *display::as_memory(&consoles().find(c)->backend());
  }
};

TEST_F(ConsoleTest, OpensWithAFormatAtTheDefaultSize) {
  vtr_console c = make_console();
  ASSERT_EQ(vtr_console_open_format(c, "title", xrgb(), 0), 1);
  EXPECT_EQ(vtr_console_width(c), 320);
  EXPECT_EQ(vtr_console_height(c), 200);
  EXPECT_EQ(memory(c).last_request().title, "title");
  EXPECT_EQ(memory(c).last_request().layout, kXrgb8888);
  EXPECT_TRUE(take_errors().empty());
}

}  // namespace
}  // namespace vtr
