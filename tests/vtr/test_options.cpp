// Options: each text's effect on what the console asks of the display, the
// value options' bad values (an error, the last good value kept), unknown
// texts, and that options sent between opens raise nothing.
#include <functional>

#include "console.h"
#include "display/memory.h"
#include "vtr_test_support.h"

namespace vtr {
namespace {

using display::Cursor;
using display::OpenRequest;
using display::Placement;
using display::PresentPath;
using testing_support::take_errors;

// Checks options by what they lead to: the tests send them through the public calls, open the
// console, then read the request that the in-memory display recorded.
class OptionsTest : public testing_support::ToolkitTest {
 protected:
  // The request the console makes when opened with a format after option.
  OpenRequest request_after(const std::vector<std::string>& options) {
    // Every call makes a new console, so options from one case cannot carry over into the next. An
    // option that is refused fails the test here, before its effect is looked at.
    vtr_console c = make_console();
    for (const std::string& o : options) EXPECT_EQ(vtr_console_option(c, o.c_str()), 1) << o;
    EXPECT_EQ(vtr_console_open_format(c, "t", xrgb(), 0), 1);
    // The public interface does not show the request, so this goes through the internal console
    // table to the console's backend. The request is returned by value, so the caller's copy does
    // not depend on the console.
    return display::as_memory(&consoles().find(c)->backend())->last_request();
  }
};

// One option and a test of the request fields it governs; the other fields are left unchecked.
struct EffectCase {
  const char* option;
  std::function<bool(const OpenRequest&)> holds;
};

// The width and height cases also check that the other dimension keeps its default, 200 or 320.
// The depth cases check the masks that go with each depth: 8 bits splits 3-3-2 (0xE0, 0x1C, 0x03),
// and red is the top five bits in both 15 bits (0x7C00) and 16 bits (0xF800). All are opened with
// the same 32-bit format, so a smaller depth can only come from the option.
const EffectCase kEffects[] = {
    {"fullscreen output", [](const OpenRequest& r) { return r.fullscreen; }},
    {"windowed output", [](const OpenRequest& r) { return !r.fullscreen; }},
    {"default output", [](const OpenRequest& r) { return !r.fullscreen; }},
    {"resizable window", [](const OpenRequest& r) { return r.resizable; }},
    {"fixed window", [](const OpenRequest& r) { return !r.resizable; }},
    {"windowed primary direct", [](const OpenRequest& r) { return r.windowed_path == PresentPath::direct; }},
    {"windowed primary secondary", [](const OpenRequest& r) { return r.windowed_path == PresentPath::secondary; }},
    {"fullscreen primary direct", [](const OpenRequest& r) { return r.fullscreen_path == PresentPath::direct; }},
    {"fullscreen primary secondary", [](const OpenRequest& r) { return r.fullscreen_path == PresentPath::secondary; }},
    {"center window", [](const OpenRequest& r) { return r.centred; }},
    {"default window position", [](const OpenRequest& r) { return !r.centred; }},
    {"synchronized update", [](const OpenRequest& r) { return r.vsync; }},
    {"unsynchronized update", [](const OpenRequest& r) { return !r.vsync; }},
    {"default nearest", [](const OpenRequest& r) { return r.placement == Placement::top_left; }},
    {"center nearest", [](const OpenRequest& r) { return r.placement == Placement::centred; }},
    {"default stretch", [](const OpenRequest& r) { return r.placement == Placement::stretched; }},
    {"default cursor", [](const OpenRequest& r) { return r.cursor == Cursor::automatic; }},
    {"show cursor", [](const OpenRequest& r) { return r.cursor == Cursor::shown; }},
    {"hide cursor", [](const OpenRequest& r) { return r.cursor == Cursor::hidden; }},
    {"frequency 75", [](const OpenRequest& r) { return r.frequency == 75; }},
    {"default width 640", [](const OpenRequest& r) { return r.width == 640 && r.height == 200; }},
    {"default height 16384", [](const OpenRequest& r) { return r.width == 320 && r.height == 16384; }},
    {"default bits 8", [](const OpenRequest& r) { return r.layout == PixelLayout{8, 0xE0, 0x1C, 0x03, 0}; }},
    {"default bits 15", [](const OpenRequest& r) { return r.layout.bits == 15 && r.layout.red == 0x7C00; }},
    {"default bits 16", [](const OpenRequest& r) { return r.layout.bits == 16 && r.layout.red == 0xF800; }},
    {"default bits 24", [](const OpenRequest& r) { return r.layout.bits == 24; }},
    {"default bits 32", [](const OpenRequest& r) { return r.layout == kXrgb8888; }},
};

TEST_F(OptionsTest, EachOptionReachesTheDisplayAtOpen) {
  // For example, "windowed output" follows "fullscreen output" and has to turn fullscreen back
  // off; sent alone it would pass on the default without doing anything.
  for (const EffectCase& c : kEffects) {
    // Sent after the opposite of each switch, so that the option itself
    // makes its change.
    EXPECT_TRUE(c.holds(request_after({"fullscreen output", "resizable window", "center window",
                                       "unsynchronized update", "default stretch", "hide cursor",
                                       "windowed primary direct", "fullscreen primary direct",
                                       c.option})))
        << c.option;
  }
  EXPECT_TRUE(take_errors().empty()) << testing::PrintToString(take_errors());
}

TEST_F(OptionsTest, DefaultsWithNoOptionSent) {
  // An empty list still opens the console, so these are the values the console itself fills in.
  OpenRequest r = request_after({});
  EXPECT_EQ(r.width, 320);
  EXPECT_EQ(r.height, 200);
  EXPECT_EQ(r.layout, kXrgb8888) << "the format's own";
  EXPECT_FALSE(r.fullscreen);
  EXPECT_FALSE(r.resizable);
  EXPECT_FALSE(r.centred);
  EXPECT_TRUE(r.vsync);
  EXPECT_EQ(r.windowed_path, PresentPath::secondary);
  EXPECT_EQ(r.fullscreen_path, PresentPath::secondary);
  EXPECT_EQ(r.placement, Placement::top_left);
  EXPECT_EQ(r.cursor, Cursor::automatic);
  // 0 lies outside the option's range of 1 to 1000, so it can only mean that no frequency was
  // asked for.
  EXPECT_EQ(r.frequency, 0);
}

TEST_F(OptionsTest, TheLastOptionOfAGroupWins) {
  // Three groups, each sent a value and then another. The placement pair shows that "nearest" and
  // "stretch" texts set the same field, though their names differ.
  OpenRequest r = request_after({"fullscreen output", "windowed output", "center nearest",
                                 "default stretch", "show cursor", "default cursor"});
  EXPECT_FALSE(r.fullscreen);
  EXPECT_EQ(r.placement, Placement::stretched);
  EXPECT_EQ(r.cursor, Cursor::automatic);
}

// error is a part of the expected message, not the whole. Where it begins with the quoted option,
// the case also checks that the message repeats the text as it was sent.
struct BadCase {
  const char* option;
  const char* error;
};

// A minus sign is read as part of the number and fails on range, while a plus sign, a second space
// or a trailing space makes the value no number at all. Twenty nines do not fit in 64 bits and
// must still be a range error. The two large depths would become 8 and 32, both allowed, if cut to
// 32 bits, so the check has to come before any narrowing. Switches must match exactly, including
// case and trailing spaces.
const BadCase kBad[] = {
    {"default width ", "\"default width \": no value after the option's name"},
    {"default width abc", "\"default width abc\": value is not a whole number"},
    {"default width 12a", "value is not a whole number"},
    {"default width  320", "value is not a whole number"},
    {"default width 320 ", "value is not a whole number"},
    {"default width +5", "value is not a whole number"},
    {"default width -5", "value -5 is not from 1 to 16384"},
    {"default width 0", "value 0 is not from 1 to 16384"},
    {"default width 16385", "value 16385 is not from 1 to 16384"},
    {"default width 99999999999999999999", "is not from 1 to 16384"},
    {"default height 16385", "value 16385 is not from 1 to 16384"},
    {"default height x", "value is not a whole number"},
    {"default bits 12", "value 12 is not one of 8, 15, 16, 24, 32"},
    {"default bits 4294967304", "value 4294967304 is not one of 8, 15, 16, 24, 32"},  // 2^32 + 8
    {"default bits -4294967264", "is not one of 8, 15, 16, 24, 32"},                  // -2^32 + 32
    {"default bits ", "no value"},
    {"frequency 0", "value 0 is not from 1 to 1000"},
    {"frequency 1001", "value 1001 is not from 1 to 1000"},
    {"frequency ten", "value is not a whole number"},
    {"default width", "\"default width\": needs a value"},
    // The number is separated from the name by one space, nothing else.
    {"frequency:60", "\"frequency:60\": \"frequency\" expects one space and a whole number"},
    {"default widthx640", "\"default width\" expects one space and a whole number"},
    {"default bits\t16", "\"default bits\" expects one space and a whole number"},
    {"Default Output", "\"Default Output\": unknown option"},
    {"windowed output ", "unknown option"},
    {"", "\"\": unknown option"},
    {"quit", "\"quit\": unknown option"},
};

TEST_F(OptionsTest, BadTextsAreErrorsAndKeepTheLastGoodValue) {
  vtr_console c = make_console();
  // All four differ from the defaults (320, 200, the format's 32 bits and 0), so a bad text that
  // reset a value to its default would show up at the end as clearly as one that changed it.
  for (const char* good : {"default width 400", "default height 300", "default bits 16", "frequency 50"})
    ASSERT_EQ(vtr_console_option(c, good), 1);
  for (const BadCase& b : kBad) {
    EXPECT_EQ(vtr_console_option(c, b.option), 0) << b.option;
    // Taken inside the loop so that each bad text answers for exactly one error of its own.
    std::vector<std::string> errors = take_errors();
    ASSERT_EQ(errors.size(), 1u) << b.option;
    EXPECT_EQ(errors[0].rfind("ConsoleOption: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(b.error), std::string::npos) << errors[0];
  }
  // A null text is refused with an error like any other bad one.
  EXPECT_EQ(vtr_console_option(c, nullptr), 0);
  EXPECT_EQ(take_errors().size(), 1u);
  // Opened only after all the bad texts, so one request shows whether any of them disturbed a
  // stored value. The 16 bits also show the option overriding the 32-bit format passed here.
  ASSERT_EQ(vtr_console_open_format(c, "t", xrgb(), 0), 1);
  const OpenRequest& r = display::as_memory(&consoles().find(c)->backend())->last_request();
  EXPECT_EQ(r.width, 400);
  EXPECT_EQ(r.height, 300);
  EXPECT_EQ(r.layout.bits, 16);
  EXPECT_EQ(r.frequency, 50);
}

TEST_F(OptionsTest, EveryOptionOfTheListIsTakenBeforeAndBetweenOpens) {
  // The value options at both ends of their ranges.
  std::vector<std::string> all;
  // Built from the parser's own list, so an option added there is covered without a change here.
  // Low is sent before high, which leaves the high end in force when the console opens.
  for (const OptionText& o : option_list()) {
    if (!o.takes_value()) {
      all.push_back(o.text);
      continue;
    }
    // Appended in steps: g++ 12 at -O3 takes " " + a temporary for an
    // overlapping copy and warns.
    for (int32_t number : {o.low, o.high})
      all.push_back(std::string(o.text).append(" ").append(std::to_string(number)));
  }
  vtr_console c = make_console();
  vtr_format f = xrgb();
  // The second round sends everything to a console that has already been opened and closed, with
  // options also received while it was open.
  for (int round = 0; round < 2; ++round) {
    for (const std::string& o : all) EXPECT_EQ(vtr_console_option(c, o.c_str()), 1) << o;
    EXPECT_EQ(vtr_console_open_format(c, "t", f, 0), 1);
    for (const std::string& o : all)
      EXPECT_EQ(vtr_console_option(c, o.c_str()), 1) << o << " while open";
    EXPECT_EQ(vtr_console_close(c), 1);
  }
  // Checked after the last close, so an error raised by opening or closing with these options
  // counts too, not just one from the option calls.
  EXPECT_TRUE(take_errors().empty()) << testing::PrintToString(take_errors());
}

}  // namespace
}  // namespace vtr
