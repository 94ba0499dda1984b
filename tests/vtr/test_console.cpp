// Consoles on the memory backend: opening with a format and with a mode,
// reopening, failing to open, update, keys with and without buffering,
// blocking, and a program's normal flow raising no error.
#include <cstring>

#include "console.h"
#include "display/memory.h"
#include "test_system.h"
#include "vtr_test_support.h"

namespace vtr {
namespace {

using testing_support::hex_of;
using testing_support::take_errors;

class ConsoleTest : public testing_support::ToolkitTest {
 protected:
  // The handle must name a live console on the memory backend, because neither lookup is checked
  // before it is dereferenced.
  display::MemoryBackend& memory(vtr_console c) {
    return *display::as_memory(&consoles().find(c)->backend());
  }
  vtr_console open_console() {
    vtr_console c = make_console();
    EXPECT_EQ(vtr_console_open_format(c, "t", xrgb(), 0), 1);
    return c;
  }
};

TEST_F(ConsoleTest, OpensWithAFormatAtTheDefaultSize) {
  vtr_console c = make_console();
  // Asking a closed console for its width also raises an error. The take_errors() after it
  // discards that one, so the last check of the test sees only what opening raised.
  EXPECT_EQ(vtr_console_width(c), 0) << "closed";
  take_errors();
  ASSERT_EQ(vtr_console_open_format(c, "Corvane example", xrgb(), 0), 1);
  EXPECT_EQ(vtr_console_width(c), 320);
  EXPECT_EQ(vtr_console_height(c), 200);
  EXPECT_EQ(memory(c).last_request().title, "Corvane example");
  EXPECT_EQ(memory(c).last_request().layout, kXrgb8888);
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(ConsoleTest, OpensInAModeWithItsSizeAndFormat) {
  vtr_console c = make_console();
  // The first index without a valid mode ends the list. Nothing closes the console between rounds,
  // so each open after the first is a reopening.
  for (int32_t i = 0; vtr_mode_valid(vtr_console_mode(c, i)); ++i) {
    vtr_mode m = vtr_console_mode(c, i);
    ASSERT_EQ(vtr_console_open_mode(c, "t", m, 0), 1) << "mode " << i;
    EXPECT_EQ(vtr_console_width(c), vtr_mode_width(m));
    EXPECT_EQ(vtr_console_height(c), vtr_mode_height(m));
    EXPECT_EQ(memory(c).last_request().layout.bits, vtr_format_bits(vtr_mode_format(m)));
  }
  EXPECT_TRUE(take_errors().empty()) << "reopening an open console is no error";
}

// Options set on an open console wait for the next open. The copied 0x7F pixels are never shown
// before it, so if the reopened console kept its old contents, the update would bring them out and
// pixel 0 would not be 0.
TEST_F(ConsoleTest, ReopeningTakesTheNewOptionsAndAnEmptyFrame) {
  vtr_console c = open_console();
  vtr_surface s = vtr_surface_create(320, 200, xrgb());
  std::memset(vtr_surface_lock(s), 0x7F, 320 * 200 * 4);
  vtr_surface_unlock(s);
  vtr_surface_copy(s, c);
  vtr_console_option(c, "default width 100");
  vtr_console_option(c, "fullscreen output");
  ASSERT_EQ(vtr_console_open_format(c, "again", xrgb(), 0), 1);
  EXPECT_EQ(vtr_console_width(c), 100);
  EXPECT_TRUE(memory(c).last_request().fullscreen);
  vtr_console_update(c);
  const void* frame;
  // The size, pitch and depth results are optional: null skips them.
  ASSERT_EQ(vtr_memory_frame(c, &frame, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(static_cast<const uint32_t*>(frame)[0], 0u);
  EXPECT_TRUE(take_errors().empty());
}

// Each row spoils one argument and keeps the others good, so the message can be compared whole.
// Where good_format is false the test passes handle 0.
struct BadOpenCase {
  const char* name;
  const char* title;
  bool good_format;
  int32_t flags;
  const char* error;
};

const BadOpenCase kBadOpens[] = {
    {"no_format", "t", false, 0, "ConsoleOpenFormat: format 0x00000000: no format (0)"},
    {"no_title", nullptr, true, 0, "ConsoleOpenFormat: title NULL: no text"},
    {"flags", "t", true, 2, "ConsoleOpenFormat: flags 2: must be 0"},
};

TEST_F(ConsoleTest, BadOpenArgumentsAreErrors) {
  vtr_console c = make_console();
  for (const BadOpenCase& b : kBadOpens) {
    EXPECT_EQ(vtr_console_open_format(c, b.title, b.good_format ? xrgb() : 0, b.flags), 0);
    std::vector<std::string> errors = take_errors();
    ASSERT_EQ(errors.size(), 1u) << b.name;
    EXPECT_EQ(errors[0], b.error);
  }
  // This value was not obtained from vtr_console_mode, and opening with it has to fail with a
  // single error.
  EXPECT_EQ(vtr_console_open_mode(c, "t", 0x30000FFF, 0), 0);
  EXPECT_EQ(take_errors().size(), 1u);
}

TEST_F(ConsoleTest, AConsoleThatFailsToOpenIsClosed) {
  vtr_console c = open_console();
  // Arms one failure only: the open at the end of the test succeeds without any reset.
  memory(c).fail_next_open("the display said no");
  // The console was open before this call. A failed reopening does not fall back to the earlier
  // display, so the update and the width below each raise a "not open" error, which makes the two
  // counted.
  EXPECT_EQ(vtr_console_open_format(c, "t", xrgb(), 0), 0);
  std::vector<std::string> errors = take_errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "ConsoleOpenFormat: console " + std::string(hex_of(c)) +
                           ": cannot open 320x200x32: the display said no");
  EXPECT_EQ(vtr_console_update(c), 0);
  EXPECT_EQ(vtr_console_width(c), 0);
  EXPECT_EQ(take_errors().size(), 2u);
  EXPECT_EQ(vtr_console_open_format(c, "t", xrgb(), 0), 1) << "and can be opened again";
}

// Follows one pixel through the stages: a copy reaches the console but not the display, an update
// shows it, and closing takes the shown frame away. Asking for a frame that is not there gives 0
// without an error, for handle 0 as well.
TEST_F(ConsoleTest, UpdateShowsWhatWasCopied) {
  vtr_console c = open_console();
  const void* frame;
  EXPECT_EQ(vtr_memory_frame(c, &frame, nullptr, nullptr, nullptr, nullptr), 0) << "nothing shown yet";
  vtr_surface s = vtr_surface_create(320, 200, xrgb());
  static_cast<uint32_t*>(vtr_surface_lock(s))[7] = 0x00ABCDEF;
  vtr_surface_unlock(s);
  vtr_surface_copy(s, c);
  EXPECT_EQ(vtr_memory_frame(c, &frame, nullptr, nullptr, nullptr, nullptr), 0) << "copied, not shown";
  ASSERT_EQ(vtr_console_update(c), 1);
  ASSERT_EQ(vtr_memory_frame(c, &frame, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(static_cast<const uint32_t*>(frame)[7], 0x00ABCDEFu);
  vtr_console_close(c);
  EXPECT_EQ(vtr_memory_frame(c, &frame, nullptr, nullptr, nullptr, nullptr), 0) << "closed";
  EXPECT_EQ(vtr_memory_frame(0, &frame, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(take_errors().empty()) << "the test calls raise nothing";
}

TEST_F(ConsoleTest, BufferedKeysAreAllKeptInOrderUntilRead) {
  vtr_console c = open_console();
  EXPECT_EQ(vtr_console_key(c), 0);
  // The casts give the list a single element type. A plain 'a' is a char and 27 an int, and a
  // braced list of both would not compile here.
  for (int32_t k : {int32_t{'a'}, int32_t{'b'}, int32_t{27}}) vtr_memory_press_key(c, k);
  EXPECT_EQ(vtr_console_key(c), 'a') << "waiting, not removed";
  EXPECT_EQ(vtr_console_key(c), 'a');
  // Reading removes the key that vtr_console_key only looked at. Once the three are read, both
  // calls answer 0.
  EXPECT_EQ(vtr_console_read(c), 'a');
  EXPECT_EQ(vtr_console_read(c), 'b');
  EXPECT_EQ(vtr_console_read(c), 27);
  EXPECT_EQ(vtr_console_read(c), 0);
  EXPECT_EQ(vtr_console_key(c), 0);
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(ConsoleTest, UnbufferedKeepsOnlyTheLastPress) {
  vtr_console c = open_console();
  vtr_memory_press_key(c, 'a');
  vtr_memory_press_key(c, 'b');
  // Looking removes nothing, so 'a' and 'b' both still wait when buffering is turned off.
  vtr_console_key(c);
  vtr_console_option(c, "disable key buffering");  // at once: trims what waits
  EXPECT_EQ(vtr_console_key(c), 'b');
  vtr_memory_press_key(c, 'x');
  vtr_memory_press_key(c, 'y');
  // 'y' has replaced 'x' and also the 'b' that was looked at but never read, so the next read
  // finds nothing.
  EXPECT_EQ(vtr_console_read(c), 'y');
  EXPECT_EQ(vtr_console_read(c), 0);
}

TEST_F(ConsoleTest, TheCloseBoxCountsAsAKey) {
  vtr_console c = open_console();
  vtr_memory_press_key(c, VTR_KEY_CLOSE);
  EXPECT_EQ(vtr_console_key(c), VTR_KEY_CLOSE);
  EXPECT_EQ(vtr_console_width(c), 320) << "the console stays open: the program decides";
}

// vtr_console_key leaves 'q' waiting, so it is still there when the console closes. If it survived
// the reopening, a program that loops until a key is pressed would end its second run at once.
TEST_F(ConsoleTest, AKeyThatEndedARunDoesNotEndTheNext) {
  vtr_console c = open_console();
  vtr_memory_press_key(c, 'q');
  ASSERT_NE(vtr_console_key(c), 0);
  vtr_console_close(c);
  ASSERT_EQ(vtr_console_open_format(c, "t", xrgb(), 0), 1);
  EXPECT_EQ(vtr_console_key(c), 0);
}

TEST_F(ConsoleTest, BufferedKeysAreBounded) {
  vtr_console c = open_console();
  // Presses ten keys more than fit. The values run from 'a' to 'z' and start over, so none is 0,
  // which would end the counting loop early. The test counts the keys kept and does not say which
  // ones are dropped.
  for (size_t i = 0; i < Console::kMaxKeys + 10; ++i) vtr_memory_press_key(c, 'a' + i % 26);
  vtr_console_key(c);
  size_t read = 0;
  while (vtr_console_read(c)) ++read;
  EXPECT_EQ(read, Console::kMaxKeys);
}

TEST_F(ConsoleTest, BlockingUpdateWaitsWhileMinimised) {
  vtr_console c = open_console();
  // The argument counts pumps: the window is restored after five of them. The pump counter keeps
  // running, so the test compares differences.
  memory(c).minimise_for(5);
  int64_t before = memory(c).pumps();
  vtr_console_update(c);
  EXPECT_EQ(memory(c).pumps() - before, 1) << "not blocking: returns at once";

  vtr_console_option(c, "enable blocking");
  // Set afresh, because the update that did not block has already used one of the first five
  // pumps.
  memory(c).minimise_for(5);
  before = memory(c).pumps();
  vtr_console_update(c);
  EXPECT_EQ(memory(c).pumps() - before, 5) << "pumps until restored";
  EXPECT_FALSE(memory(c).minimised());

  memory(c).minimise_for(1000000);
  // Pressed before the update, since a blocking update holds this thread and nothing could press
  // the key during the wait.
  vtr_memory_press_key(c, VTR_KEY_CLOSE);
  vtr_console_update(c);
  EXPECT_EQ(vtr_console_key(c), VTR_KEY_CLOSE) << "a close request ends the wait";
}

// Each of the four calls gives 0 and raises one error of its own, in call order, so errors[0]
// belongs to the update. Closing is the exception: it succeeds on a console that is not open.
TEST_F(ConsoleTest, CallsOnAClosedConsoleAreErrors) {
  vtr_console c = make_console();
  take_errors();
  EXPECT_EQ(vtr_console_update(c), 0);
  EXPECT_EQ(vtr_console_key(c), 0);
  EXPECT_EQ(vtr_console_read(c), 0);
  EXPECT_EQ(vtr_console_height(c), 0);
  std::vector<std::string> errors = take_errors();
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0], "ConsoleUpdate: console " + std::string(hex_of(c)) + ": not open");
  EXPECT_EQ(vtr_console_close(c), 1) << "closing a closed console does nothing";
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(ConsoleTest, AProgramsNormalFlowRaisesNoError) {
  vtr_console c = vtr_console_create();
  // Lists the modes as a program would, stopping at the first invalid one. Running past the end is
  // the normal way to find it, so it must raise no error, even at index 1000.
  for (int32_t i = 0;; ++i) {
    vtr_mode m = vtr_console_mode(c, i);
    if (!vtr_mode_valid(m)) break;
    vtr_mode_width(m);
    vtr_format_bits(vtr_mode_format(m));
  }
  EXPECT_EQ(vtr_mode_valid(vtr_console_mode(c, 1000)), 0);
  for (int run = 0; run < 3; ++run) {
    vtr_format f = xrgb();
    vtr_console_option(c, "windowed output");
    vtr_console_option(c, "default width 320");
    // Runs 0 and 2 open with a format and run 1 with the first mode. The surface takes its size
    // from the console after opening, so it fits either way.
    if (run == 1)
      vtr_console_open_mode(c, "Corvane example", vtr_console_mode(c, 0), 0);
    else
      vtr_console_open_format(c, "Corvane example", f, 0);
    vtr_surface s = vtr_surface_create(vtr_console_width(c), vtr_console_height(c), f);
    for (int frame = 0; frame < 3; ++frame) {
      vtr_surface_lock(s);
      vtr_surface_width(s);
      vtr_surface_height(s);
      vtr_surface_unlock(s);
      vtr_surface_copy(s, c);
      vtr_console_update(c);
      vtr_console_key(c);
    }
    if (run != 2) vtr_console_close(c);  // the last run ends with the console open
  }
  EXPECT_EQ(vtr_console_destroy(c), 1) << "destroying an open console";
  EXPECT_TRUE(take_errors().empty()) << testing::PrintToString(take_errors());
}

// Modes and their formats live only as long as the console they came from. Asking whether a dead
// mode is valid is no error, so the two errors counted come from vtr_format_bits and the second
// destroy.
TEST_F(ConsoleTest, DestroyTakesTheModesAndTheirFormats) {
  vtr_console c = make_console();
  vtr_mode m = vtr_console_mode(c, 0);
  vtr_format f = vtr_mode_format(m);
  // This test destroys the console itself, so the fixture's list is emptied first.
  consoles_.clear();
  ASSERT_EQ(vtr_console_destroy(c), 1);
  EXPECT_EQ(vtr_mode_valid(m), 0);
  EXPECT_EQ(vtr_format_bits(f), 0);
  EXPECT_EQ(vtr_console_destroy(c), 0);
  EXPECT_EQ(take_errors().size(), 2u);
}

TEST_F(ConsoleTest, AnUnknownBackendIsAnError) {
  test_system::set_env("VTR_DISPLAY", "teletype");
  EXPECT_EQ(vtr_console_create(), 0u);
  // Put back before the assertions: a failing ASSERT leaves the test at once, and later tests
  // would then try to create consoles on "teletype".
  test_system::set_env("VTR_DISPLAY", "memory");
  std::vector<std::string> errors = take_errors();
  ASSERT_EQ(errors.size(), 1u);
  // rfind from position 0 can match only at the start, so this is a prefix check. The list of
  // backends after "memory" is left open.
  EXPECT_EQ(errors[0].rfind("ConsoleCreate: no display backend \"teletype\" (there are: memory", 0), 0u)
      << errors[0];
}

}  // namespace
}  // namespace vtr
