// The event source on the memory backend: one descriptor for the library's
// life (none, and no error, on Windows), and a handling that pumps every
// open console, and only those.
#include "console.h"
#include "display/memory.h"
#include "test_system.h"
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
  EXPECT_EQ(source >= 0, test_system::kHasEventSource) << source;
  vtr_console c = make_console();
  ASSERT_EQ(vtr_console_open_format(c, "t", xrgb(), 0), 1);
  vtr_memory_press_key(c, 'a');
  EXPECT_EQ(vtr_event_fd(), source);
  EXPECT_FALSE(test_system::readable_now(source));
  EXPECT_TRUE(take_errors().empty()) << "where there is no source, that is no error";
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
