// Formats (mask validation, destroying) and surfaces (sizes, locking,
// copying into a console of another size and format).
#include "vtr_test_support.h"

namespace vtr {
namespace {

using testing_support::take_errors;

// Checks which pixel formats and surface sizes can be created, and what a surface's pixels look
// like once copied to a console. Validation runs over tables whose rows hold either a null error,
// meaning creation must succeed, or a piece of the expected message. The copy tests write pixels
// under a lock, unlock, copy, update the console and read the result back with vtr_memory_frame.
// Errors are taken after each step under test, so a count belongs to that step alone.
class FormatsTest : public testing_support::ToolkitTest {};

struct MaskCase {
  const char* name;
  int32_t bits;
  // Alpha may be 0, for a format without it; a colour mask of 0 is an error.
  uint32_t red, green, blue, alpha;
  const char* error;  // nullptr: valid
};

// Each bad row breaks one rule. 0x0660 is two separate pairs of bits, 0xF800 needs bit 15 while a
// 15-bit pixel ends at bit 14, and green 0x1FF00 shares bit 16 with red 0xFF0000.
const MaskCase kMasks[] = {
    {"xrgb8888", 32, 0xFF0000, 0xFF00, 0xFF, 0, nullptr},
    {"argb8888", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, nullptr},
    {"rgb888", 24, 0xFF0000, 0xFF00, 0xFF, 0, nullptr},
    {"rgb565", 16, 0xF800, 0x07E0, 0x001F, 0, nullptr},
    {"bgr555", 15, 0x001F, 0x03E0, 0x7C00, 0, nullptr},
    {"rgb332", 8, 0xE0, 0x1C, 0x03, 0, nullptr},
    {"odd_bits", 12, 0xF00, 0xF0, 0xF, 0, "bits 12: not one of 8, 15, 16, 24, 32"},
    {"no_red", 32, 0, 0xFF00, 0xFF, 0, "red mask 0x00000000: is 0"},
    {"no_blue", 16, 0xF800, 0x07E0, 0, 0, "blue mask 0x00000000: is 0"},
    {"split_green", 16, 0xF800, 0x0660, 0x001F, 0, "green mask 0x00000660: not one run of bits"},
    {"beyond_15_bits", 15, 0xF800, 0x07E0, 0x001F, 0, "red mask 0x0000F800: lies beyond the pixel's 15 bits"},
    {"beyond_24_bits", 24, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, "alpha mask 0xFF000000: lies beyond"},
    {"overlap", 32, 0xFF0000, 0x1FF00, 0xFF, 0, "green mask 0x0001FF00: overlaps another channel"},
};

TEST_F(FormatsTest, CreateDirectValidatesItsMasks) {
  for (const MaskCase& c : kMasks) {
    vtr_format f = vtr_format_create_direct(c.bits, c.red, c.green, c.blue, c.alpha);
    std::vector<std::string> errors = take_errors();
    if (!c.error) {
      EXPECT_NE(f, 0u) << c.name;
      EXPECT_EQ(vtr_format_bits(f), c.bits) << c.name;
      EXPECT_TRUE(errors.empty()) << c.name << ": " << testing::PrintToString(errors);
    } else {
      EXPECT_EQ(f, 0u) << c.name;
      ASSERT_EQ(errors.size(), 1u) << c.name;
      EXPECT_EQ(errors[0].rfind("FormatCreateDirect: ", 0), 0u) << errors[0];
      // A substring search, since some rows give only the start of the reason.
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
  }
}

TEST_F(FormatsTest, DestroyRefusesAModesFormatAndKeepsSurfacesWorking) {
  vtr_console c = make_console();
  // This format belongs to the console's mode, so a program may read it but not destroy it.
  vtr_format owned = vtr_mode_format(vtr_console_mode(c, 0));
  EXPECT_EQ(vtr_format_destroy(owned), 0);
  ASSERT_EQ(take_errors().size(), 1u);
  EXPECT_EQ(vtr_format_bits(owned), 32) << "still alive";

  vtr_format f = vtr_format_create_direct(16, 0xF800, 0x07E0, 0x001F, 0);
  vtr_surface s = vtr_surface_create(3, 2, f);
  // Succeeds although surface s was made with f: the handle dies at once, and the one error below
  // comes from asking for its bits.
  EXPECT_EQ(vtr_format_destroy(f), 1);
  EXPECT_EQ(vtr_format_bits(f), 0);
  EXPECT_EQ(take_errors().size(), 1u);
  ASSERT_EQ(vtr_console_open_format(c, "t", xrgb(), 0), 1);
  EXPECT_EQ(vtr_surface_copy(s, c), 1) << "a surface keeps its format's layout";
  EXPECT_TRUE(take_errors().empty());
}

class SurfacesTest : public testing_support::ToolkitTest {};

struct SizeCase {
  int32_t width, height;
  const char* error;
};

// Both limits are tried on each side, then the values just outside and the int32_t extremes. The
// smallest is written as a subtraction because the literal 2147483648 does not fit in 32 bits.
const SizeCase kSizes[] = {
    {1, 1, nullptr},
    {16384, 1, nullptr},
    {1, 16384, nullptr},
    {0, 10, "width 0: not from 1 to 16384"},
    {10, -1, "height -1: not from 1 to 16384"},
    {16385, 1, "width 16385: not from 1 to 16384"},
    {-2147483647 - 1, 1, "width -2147483648"},
    {1, 2147483647, "height 2147483647"},
};

TEST_F(SurfacesTest, SizesFrom1To16384PerSide) {
  vtr_format f = xrgb();
  for (const SizeCase& c : kSizes) {
    vtr_surface s = vtr_surface_create(c.width, c.height, f);
    std::vector<std::string> errors = take_errors();
    if (!c.error) {
      ASSERT_NE(s, 0u);
      EXPECT_EQ(vtr_surface_width(s), c.width);
      EXPECT_EQ(vtr_surface_height(s), c.height);
      vtr_surface_destroy(s);
    } else {
      EXPECT_EQ(s, 0u) << c.width << "x" << c.height;
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
  }
  // The size is valid here, so the failure can come only from the format handle 0.
  EXPECT_EQ(vtr_surface_create(4, 4, 0), 0u);
  EXPECT_EQ(take_errors().size(), 1u);
}

TEST_F(SurfacesTest, StartsBlackAndLocksNest) {
  vtr_surface s = vtr_surface_create(5, 3, xrgb());
  auto* p = static_cast<uint32_t*>(vtr_surface_lock(s));
  ASSERT_NE(p, nullptr);
  // 5 x 3 gives 15 pixels, read as one run.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(p[i], 0u);
  EXPECT_EQ(vtr_surface_lock(s), p) << "a nested lock gives the same pixels";
  // Two locks need two unlocks; the third finds none left and is the only one to raise an error.
  EXPECT_EQ(vtr_surface_unlock(s), 1);
  EXPECT_EQ(vtr_surface_unlock(s), 1);
  EXPECT_TRUE(take_errors().empty());
  EXPECT_EQ(vtr_surface_unlock(s), 0);
  std::vector<std::string> errors = take_errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("not locked"), std::string::npos);
}

// Fills a surface with pixel (x, y) = y << 8 | x and copies it into a
// console of another size.
struct CopyCase {
  int32_t surface_width, surface_height, console_width, console_height;
};

// The same size, then a surface wider but shorter than the console, one narrower but taller, and a
// single pixel in a larger console.
const CopyCase kCopies[] = {{8, 6, 8, 6}, {10, 3, 6, 5}, {4, 9, 7, 4}, {1, 1, 3, 3}};

TEST_F(SurfacesTest, CopyFillsTheOverlappingTopLeftArea) {
  for (const CopyCase& c : kCopies) {
    vtr_console console = make_console();
    // The size options are set before the open, which takes no size of its own.
    vtr_console_option(console, ("default width " + std::to_string(c.console_width)).c_str());
    vtr_console_option(console, ("default height " + std::to_string(c.console_height)).c_str());
    ASSERT_EQ(vtr_console_open_format(console, "t", xrgb(), 0), 1);
    vtr_surface s = vtr_surface_create(c.surface_width, c.surface_height, xrgb());
    auto* p = static_cast<uint32_t*>(vtr_surface_lock(s));
    // The top byte is set on purpose, to show that it does not reach the console: pixel (3, 2) is
    // written as 0xFF000203 and expected back as 0x00000203.
    for (int y = 0; y < c.surface_height; ++y)
      for (int x = 0; x < c.surface_width; ++x) p[y * c.surface_width + x] = 0xFF000000 | y << 8 | x;
    vtr_surface_unlock(s);
    ASSERT_EQ(vtr_surface_copy(s, console), 1);
    ASSERT_EQ(vtr_console_update(console), 1);
    const void* frame;
    int32_t w, h, pitch, bits;
    ASSERT_EQ(vtr_memory_frame(console, &frame, &w, &h, &pitch, &bits), 1);
    ASSERT_EQ(w, c.console_width);
    ASSERT_EQ(h, c.console_height);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Pitch counts bytes, so it is divided by 4 to step through 32-bit pixels.
        uint32_t got = static_cast<const uint32_t*>(frame)[y * pitch / 4 + x];
        // For the 10 x 3 surface in a 6 x 5 console, (5, 2) lies inside and reads 0x205, while (5,
        // 3) is below the surface and stays 0.
        bool inside = x < c.surface_width && y < c.surface_height;
        EXPECT_EQ(got, inside ? uint32_t(y << 8 | x) : 0u) << x << "," << y;
      }
    }
  }
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(SurfacesTest, CopyConvertsIntoTheConsolesFormat) {
  vtr_console console = make_console();
  // This option decides the depth even though the open below is given the 32-bit format.
  vtr_console_option(console, "default bits 16");
  ASSERT_EQ(vtr_console_open_format(console, "t", xrgb(), 0), 1);
  vtr_surface s = vtr_surface_create(320, 200, xrgb());
  auto* p = static_cast<uint32_t*>(vtr_surface_lock(s));
  p[0] = 0x00FF0000;
  p[1] = 0x0000FF00;
  // The last pixel, index 63999, shows that the conversion runs to the end of the surface.
  p[320 * 200 - 1] = 0x00FFFFFF;
  vtr_surface_unlock(s);
  vtr_surface_copy(s, console);
  vtr_console_update(console);
  const void* frame;
  int32_t w, h, pitch, bits;
  ASSERT_EQ(vtr_memory_frame(console, &frame, &w, &h, &pitch, &bits), 1);
  EXPECT_EQ(bits, 16);
  // 320 pixels of 2 bytes, with no padding between rows, which lets q be indexed as one run below.
  EXPECT_EQ(pitch, 640);
  const auto* q = static_cast<const uint16_t*>(frame);
  // Full red keeps its top 5 bits, 31 << 11, and full green its top 6, 63 << 5.
  EXPECT_EQ(q[0], 0xF800);
  EXPECT_EQ(q[1], 0x07E0);
  EXPECT_EQ(q[320 * 200 - 1], 0xFFFF);
}

}  // namespace
}  // namespace vtr
