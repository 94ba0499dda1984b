// The event source on the memory backend: one descriptor for the library's
// life (none, and no error, on Windows, where its wakes are a timer of the
// thread), a handling that pumps every open console, and only those, and
// what handling does once a console's program has left it alone.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "console.h"
#include "display/memory.h"
#include "event_source.h"
#include "test_system.h"
#include "vtr_test_support.h"

namespace vtr {
namespace {

using namespace std::chrono_literals;
using testing_support::hex_of;
using testing_support::take_errors;
using Clock = std::chrono::steady_clock;

// Whether libvtr wakes the program's loop within limit: its event source
// becomes readable or, where there is none, a timer message comes.
bool wakes_within(Clock::duration limit) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
  return test_system::readable_within(event_source(), static_cast<int>(ms));
}

class EventsTest : public testing_support::ToolkitTest {
 protected:
  void TearDown() override {
    ToolkitTest::TearDown();
    take_wake();
  }

  display::MemoryBackend& memory(vtr_console c) {
    return *display::as_memory(&consoles().find(c)->backend());
  }
  bool is_open(vtr_console c) { return consoles().find(c)->is_open(); }

  // A console as a program's run leaves it: open, one frame shown.
  vtr_console console_after_a_run(const char* output = "windowed output") {
    const vtr_console c = make_console();
    EXPECT_EQ(vtr_console_option(c, output), 1);
    EXPECT_EQ(vtr_console_open_format(c, "t", xrgb(), 0), 1);
    EXPECT_EQ(vtr_console_update(c), 1);
    return c;
  }

  // Handles events as a program's loop does whenever libvtr wakes it,
  // until test holds or limit passes; how long it took.
  std::optional<Clock::duration> served_until(const std::function<bool()>& test,
                                              Clock::duration limit = 3s) {
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < limit) {
      if (wakes_within(100ms)) vtr_handle_events();
      if (test()) return Clock::now() - start;
    }
    return std::nullopt;
  }
};

TEST_F(EventsTest, TheSourceIsOneDescriptorThatAMemoryConsoleNeverMakesReadable) {
  const int32_t source = vtr_event_fd();
  EXPECT_EQ(source >= 0, test_system::kHasEventSource) << source;
  vtr_console c = make_console();
  ASSERT_EQ(vtr_console_open_format(c, "t", xrgb(), 0), 1);
  vtr_memory_press_key(c, 'a');
  EXPECT_EQ(vtr_event_fd(), source);
  EXPECT_FALSE(test_system::readable_within(source, 0));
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

TEST_F(EventsTest, TheSourceWakesForTheEarliestWakeUntilItIsTaken) {
  take_wake();
  EXPECT_FALSE(wakes_within(0ms));
  wake_events_in(10'000);
  wake_events_in(0);
  EXPECT_TRUE(wakes_within(0ms)) << "the earlier wake holds";
  take_wake();
  EXPECT_FALSE(wakes_within(50ms)) << "taking it ends the later one too";
  const Clock::time_point start = Clock::now();
  wake_events_in(100);
  EXPECT_TRUE(wakes_within(2000ms));
  EXPECT_GE(Clock::now() - start, 90ms) << "woke before it was due";
}

// The close box while the program uses the console (updates, key polls) is
// a key for it; unread once the program has left the console alone, it
// closes the console, and the source wakes for that with no other event.
TEST_F(EventsTest, TheCloseBoxOfAConsoleLeftAloneClosesIt) {
  const vtr_console c = console_after_a_run();
  memory(c).press_key(VTR_KEY_CLOSE);
  const Clock::time_point pressed = Clock::now();
  EXPECT_EQ(vtr_handle_events(), 1);
  EXPECT_TRUE(is_open(c)) << "closed while the program was using it";
  EXPECT_EQ(consoles().find(c)->waiting_key(), VTR_KEY_CLOSE);
  ASSERT_TRUE(wakes_within(3000ms)) << "no wake for the close box left unread";
  EXPECT_GE(Clock::now() - pressed, Console::kLeftAloneMin - 50ms) << "woke before it was due";
  EXPECT_EQ(vtr_handle_events(), 0);
  EXPECT_FALSE(is_open(c));
  EXPECT_FALSE(wakes_within(0ms)) << "nothing more due";
  EXPECT_TRUE(take_errors().empty());
  // The next open opens it again, with no key waiting.
  ASSERT_EQ(vtr_console_open_format(c, "t", xrgb(), 0), 1);
  EXPECT_EQ(vtr_console_key(c), 0);
}

// Left alone after its program took the close box's key: nothing happens.
// Opened but never updated: it is being set up, never left alone.
TEST_F(EventsTest, OnlyAnUnreadCloseBoxClosesAndOnlyAfterAnUpdate) {
  const vtr_console read = console_after_a_run();
  memory(read).press_key(VTR_KEY_CLOSE);
  EXPECT_EQ(vtr_console_read(read), VTR_KEY_CLOSE);
  const vtr_console set_up = make_console();
  ASSERT_EQ(vtr_console_open_format(set_up, "t", xrgb(), 0), 1);
  memory(set_up).press_key(VTR_KEY_CLOSE);
  vtr_handle_events();
  EXPECT_FALSE(wakes_within(Console::kLeftAloneMin + 300ms));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(vtr_handle_events(), 2);
  EXPECT_EQ(consoles().find(set_up)->waiting_key(), VTR_KEY_CLOSE);
}

// A key poll is use too, and the gap between updates stretches the wait: a
// program whose frames come slowly is not taken for gone between them.
TEST_F(EventsTest, SlowUpdatesAndKeyPollsKeepAConsoleInUse) {
  const vtr_console c = make_console();
  ASSERT_EQ(vtr_console_open_format(c, "t", xrgb(), 0), 1);
  ASSERT_EQ(vtr_console_update(c), 1);
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(vtr_console_update(c), 1);  // a gap of 0.3 s: left alone after 1.2 s
  memory(c).press_key(VTR_KEY_CLOSE);
  const Clock::time_point pressed = Clock::now();
  vtr_handle_events();
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(vtr_console_key(c), VTR_KEY_CLOSE);  // the program looks: use again
  const std::optional<Clock::duration> closed = served_until([&] { return !is_open(c); });
  ASSERT_TRUE(closed) << "never closed";
  EXPECT_GE(Clock::now() - pressed, 700ms + 4 * 300ms - 50ms);
}

struct AwayCase {
  const char* output;
  bool steps_aside;
};

// A full screen the user switched away from steps aside (minimised), once
// its program has left it alone; a window stays as it is.
TEST_F(EventsTest, AFullScreenTheUserSwitchedAwayFromStepsAsideOnceLeftAlone) {
  for (const AwayCase c : {AwayCase{"fullscreen output", true}, {"windowed output", false}}) {
    SCOPED_TRACE(c.output);
    const vtr_console console = console_after_a_run(c.output);
    memory(console).switch_away();
    vtr_handle_events();
    EXPECT_FALSE(memory(console).stepped_aside()) << "stepped aside while in use";
    const std::optional<Clock::duration> aside =
        served_until([&] { return memory(console).stepped_aside(); }, 1500ms);
    EXPECT_EQ(aside.has_value(), c.steps_aside);
    EXPECT_TRUE(is_open(console)) << "it keeps its frame, open";
    memory(console).switch_back();
    vtr_handle_events();
    EXPECT_FALSE(wakes_within(Console::kLeftAloneMin)) << "nothing due once back";
    vtr_console_close(console);
  }
  EXPECT_TRUE(take_errors().empty());
}

struct LossCase {
  const char* call;
  std::function<int32_t(vtr_console)> make;
  int32_t returns;
};

// A window another program destroyed is one error, of the call whose
// handling found it, and a close request for the program.
TEST_F(EventsTest, ALostWindowIsOneErrorOfTheCallThatFoundItAndACloseRequest) {
  const LossCase cases[] = {
      {"ConsoleUpdate", [](vtr_console c) { return vtr_console_update(c); }, 0},
      {"ConsoleKey", [](vtr_console c) { return vtr_console_key(c); }, VTR_KEY_CLOSE},
      {"ConsoleRead", [](vtr_console c) { return vtr_console_read(c); }, VTR_KEY_CLOSE},
      {"HandleEvents", [](vtr_console) { return vtr_handle_events(); }, 1},
  };
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.call);
    const vtr_console console = make_console();
    ASSERT_EQ(vtr_console_open_format(console, "t", xrgb(), 0), 1);
    memory(console).lose_window("its window was destroyed by another program");
    EXPECT_EQ(c.make(console), c.returns);
    EXPECT_EQ(take_errors(), std::vector<std::string>{std::string(c.call) + ": console " +
                                                      hex_of(console) +
                                                      ": its window was destroyed by another "
                                                      "program"});
    EXPECT_EQ(vtr_console_update(console), 1) << "reported once";
    vtr_console_key(console);
    EXPECT_TRUE(take_errors().empty());
    vtr_console_close(console);
  }
}

}  // namespace
}  // namespace vtr
