// The event source on the memory backend: one descriptor for the library's
// life, and a handling that pumps every open console, and only those.
#include <poll.h>

#include "console.h"
#include "display/memory.h"
#include "vtr_test_support.h"

namespace vtr {
namespace {

using testing_support::take_errors;

class EventsTest : public testing_support::ToolkitTest {
 protected:
  display::MemoryBackend& memory(vtr_console c) {
    return *display::as_memory(&consoles().find(c)->backend());
  }
};

TEST_F(EventsTest, TheSourceIsOneDescriptorThatAMemoryConsoleNeverMakesReadable) {
  const int32_t source = vtr_event_fd();
  ASSERT_GE(source, 0);
  vtr_console c = make_console();
  ASSERT_EQ(vtr_console_open_format(c, "t", xrgb(), 0), 1);
  vtr_memory_press_key(c, 'a');
  EXPECT_EQ(vtr_event_fd(), source);
  pollfd readable{source, POLLIN, 0};
  EXPECT_EQ(poll(&readable, 1, 0), 0);
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(EventsTest, HandlingPumpsEachOpenConsoleOnceAndKeepsTheirKeys) {
  EXPECT_EQ(vtr_handle_events(), 0) << "no console";
  vtr_console first = make_console(), second = make_console(), closed = make_console();
  ASSERT_EQ(vtr_console_open_format(first, "t", xrgb(), 0), 1);
  ASSERT_EQ(vtr_console_open_format(second, "t", xrgb(), 0), 1);
  vtr_memory_press_key(first, VTR_KEY_CLOSE);
  vtr_memory_press_key(second, 'b');
  const int64_t before[] = {memory(first).pumps(), memory(second).pumps(), memory(closed).pumps()};

  EXPECT_EQ(vtr_handle_events(), 2);
  EXPECT_EQ(memory(first).pumps(), before[0] + 1);
  EXPECT_EQ(memory(second).pumps(), before[1] + 1);
  EXPECT_EQ(memory(closed).pumps(), before[2]) << "a closed console is not pumped";
  EXPECT_EQ(vtr_console_read(first), VTR_KEY_CLOSE) << "the close box is kept as a key";
  EXPECT_EQ(vtr_console_read(second), 'b');
  EXPECT_TRUE(take_errors().empty());
}

}  // namespace
}  // namespace vtr
