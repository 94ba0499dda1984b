// Modes: the display's own first, then the classic window sizes that fit,
// one index one mode for the console's life, and VTR_MEMORY_MODES.
#include <string>

#include "test_system.h"
#include "vtr_test_support.h"

namespace vtr {
namespace {

using testing_support::take_errors;

// Unsets VTR_MEMORY_MODES after each test, because the variable belongs to the whole process and a
// list left behind would change the modes the next test finds.
class ModesTest : public testing_support::ToolkitTest {
 protected:
  void TearDown() override {
    test_system::set_env("VTR_MEMORY_MODES", nullptr);
    ToolkitTest::TearDown();
  }

  // "WxHxB" of every mode, in index order, as a program lists them.
  std::vector<std::string> listed(vtr_console c) {
    // The loop has no upper bound of its own. It relies on an index past the end giving 0 and on 0
    // being no valid mode, neither of which raises an error; with no modes at all it stops at
    // index 0 and returns an empty list.
    std::vector<std::string> out;
    for (int32_t i = 0;; ++i) {
      vtr_mode m = vtr_console_mode(c, i);
      if (!vtr_mode_valid(m)) break;
      out.push_back(std::to_string(vtr_mode_width(m)) + "x" + std::to_string(vtr_mode_height(m)) +
                    "x" + std::to_string(vtr_format_bits(vtr_mode_format(m))));
    }
    return out;
  }
};

// Sizes ascend with three depths each, so the modes that fit a display form a prefix of this list.
// It must stay above kModeCases, whose initializers read it.
const std::vector<std::string> kClassic = {
    "320x200x8", "320x200x16", "320x200x32", "320x240x8", "320x240x16", "320x240x32",
    "640x400x8", "640x400x16", "640x400x32", "640x480x8", "640x480x16", "640x480x32",
    "800x600x8", "800x600x16", "800x600x32", "1024x768x8", "1024x768x16", "1024x768x32"};

struct ModesCase {
  const char* name;
  const char* variable;  // nullptr: unset
  std::vector<std::string> expected;
};

// classic counts entries, not sizes, and must not exceed the 18 in kClassic.
std::vector<std::string> then_classic(std::vector<std::string> first, size_t classic) {
  first.insert(first.end(), kClassic.begin(), kClassic.begin() + classic);
  return first;
}

// 800x600x24 admits five sizes at three depths, hence 15; 800x600x32 stays because only an exact
// match in size and depth is left out. In the second case the repeated mode is dropped and
// 640x480x16 is not listed again, leaving 2 + 17 modes. A width of 300 is below even 320, so no
// classic size fits.
const ModesCase kModeCases[] = {
    {"default", nullptr, then_classic({"1280x1024x32"}, 18)},
    {"largest_first_and_no_repeats", "640x480x16,1920x1080x32,1920x1080x32",
     {"1920x1080x32", "640x480x16", "320x200x8", "320x200x16", "320x200x32", "320x240x8",
      "320x240x16", "320x240x32", "640x400x8", "640x400x16", "640x400x32", "640x480x8",
      "640x480x32", "800x600x8", "800x600x16", "800x600x32", "1024x768x8", "1024x768x16",
      "1024x768x32"}},
    {"classic_modes_that_fit", "800x600x24", then_classic({"800x600x24"}, 15)},
    {"a_display_mode_is_not_listed_twice", "1024x768x16",
     {"1024x768x16", "320x200x8", "320x200x16", "320x200x32", "320x240x8", "320x240x16",
      "320x240x32", "640x400x8", "640x400x16", "640x400x32", "640x480x8", "640x480x16",
      "640x480x32", "800x600x8", "800x600x16", "800x600x32", "1024x768x8", "1024x768x32"}},
    {"too_small_for_any", "300x200x32", {"300x200x32"}},
    {"none", "none", {}},
};

TEST_F(ModesTest, ListsTheDisplaysModesThenTheClassicOnesThatFit) {
  for (const ModesCase& c : kModeCases) {
    // Set before make_console, since the list is read when a console is created.
    test_system::set_env("VTR_MEMORY_MODES", c.variable);
    EXPECT_EQ(listed(make_console()), c.expected) << c.name;
  }
  EXPECT_TRUE(take_errors().empty()) << testing::PrintToString(take_errors());
}

TEST_F(ModesTest, OneIndexGivesOneModeForTheConsolesLife) {
  vtr_console c = make_console();
  vtr_mode first = vtr_console_mode(c, 3);
  // Opening and closing in another mode must not renumber the modes or give them new handles.
  ASSERT_EQ(vtr_console_open_mode(c, "t", vtr_console_mode(c, 0), 0), 1);
  vtr_console_close(c);
  EXPECT_EQ(vtr_console_mode(c, 3), first);
  EXPECT_NE(vtr_console_mode(c, 3), vtr_console_mode(make_console(), 3)) << "another console's";
}

TEST_F(ModesTest, PastTheLastModeIsNoErrorButANegativeIndexIs) {
  vtr_console c = make_console();
  // The default list has 1 + 18 modes, so 18 is the last index and 19 the first past it.
  EXPECT_EQ(vtr_console_mode(c, 19), 0u);
  EXPECT_EQ(vtr_console_mode(c, 2147483647), 0u);
  EXPECT_EQ(vtr_mode_valid(0), 0);
  EXPECT_EQ(vtr_mode_valid(c), 0) << "a console is no mode";
  EXPECT_TRUE(take_errors().empty());
  EXPECT_EQ(vtr_console_mode(c, -1), 0u);
  std::vector<std::string> errors = take_errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "ConsoleMode: index -1: below 0");
}

TEST_F(ModesTest, AMalformedModeListStopsTheBackend) {
  // In order: a missing depth, an unsupported depth, a zero width, a trailing comma, a leading
  // comma, a plain word and a fourth field. Unlike "none", which is accepted as an empty list,
  // each makes console creation fail with one error naming the variable.
  for (const char* bad : {"640x480", "640x480x12", "0x480x32", "640x480x32,", ",640x480x32", "wide", "640x480x32x1"}) {
    test_system::set_env("VTR_MEMORY_MODES", bad);
    EXPECT_EQ(vtr_console_create(), 0u) << bad;
    std::vector<std::string> errors = take_errors();
    ASSERT_EQ(errors.size(), 1u) << bad;
    EXPECT_NE(errors[0].find("VTR_MEMORY_MODES"), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace vtr
