// libvtr's event source with a real window on the X display: the close box
// of a console that nobody updates makes the descriptor readable, and
// handling the events then keeps it as a key.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdlib>

#include "reported_errors.h"
#include "vtr.h"
#include "x11_probe.h"

namespace {

class EventSource : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!probe.connected()) GTEST_SKIP() << "needs an X display";
    unsetenv("VTR_DISPLAY");
    reported().clear();
    vtr_set_error_handler(record_error);
    console = vtr_console_create();
    format = vtr_format_create_direct(32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(console, 0u);
  }
  void TearDown() override {
    if (!probe.connected()) return;
    if (console) vtr_console_destroy(console);
    vtr_format_destroy(format);
    vtr_set_error_handler(nullptr);
    EXPECT_TRUE(reported().empty()) << testing::PrintToString(reported());
  }

  X11Probe probe;
  vtr_console console = 0;
  vtr_format format = 0;
};

TEST_F(EventSource, ServesTheWindowBetweenUpdates) {
  const int source = vtr_event_fd();
  ASSERT_GE(source, 0);
  EXPECT_EQ(vtr_event_fd(), source) << "the same descriptor for the library's life";
  EXPECT_EQ(vtr_handle_events(), 0) << "no console open";
  ASSERT_EQ(vtr_console_open_format(console, "event source test", format, 0), 1);
  const Window window = probe.wait_for_window();
  ASSERT_NE(window, 0u);
  ASSERT_EQ(vtr_console_update(console), 1);
  probe.request_close(window);
  // The close box makes the source readable, with no update; handling the
  // events then keeps it as a key.
  EXPECT_TRUE(eventually([&] {
    pollfd readable{source, POLLIN, 0};
    return poll(&readable, 1, 100) == 1 && vtr_handle_events() == 1 &&
           vtr_console_read(console) != 0;
  }));
  EXPECT_NE(probe.wait_for_window(), 0u) << "the close box leaves the window up";
}

}  // namespace
