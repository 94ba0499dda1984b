// The SDL2 backend's pixel writer gives exactly what the general converter
// gives (a layout into itself: the same bytes), for every pixel value a small
// layout has, and writes nothing outside the rows it is given. Given the
// program's 0x00RRGGBB pixels straight, it writes what converting them into
// the console's layout and that into the target gives.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "convert.h"
#include "display/sdl2_pixels.h"

namespace {

using vtr::PixelLayout;

constexpr PixelLayout k332{8, 0xE0, 0x1C, 0x03, 0};
constexpr PixelLayout k555{15, 0x7C00, 0x03E0, 0x001F, 0};
constexpr PixelLayout k565{16, 0xF800, 0x07E0, 0x001F, 0};
constexpr PixelLayout kBgr565{16, 0x001F, 0x07E0, 0xF800, 0};
constexpr PixelLayout k4444{16, 0x0F00, 0x00F0, 0x000F, 0xF000};
constexpr PixelLayout k888{24, 0xFF0000, 0x00FF00, 0x0000FF, 0};
constexpr PixelLayout kOdd24{24, 0xFFF000, 0x000FC0, 0x00003F, 0};  // channels across bytes
constexpr PixelLayout kRgba{32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
constexpr PixelLayout kXrgb = vtr::kXrgb8888;
constexpr PixelLayout kArgb{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
constexpr PixelLayout kXbgr{32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0};

struct WriterCase {
  const char* name;
  PixelLayout from, to;
};

// SDL's targets are the renderer's 32-bit texture formats and the window
// surface's format, which may be of 16 bits on a 16-bit X server.
const WriterCase kCases[] = {
    {"332 to xrgb", k332, kXrgb},          {"555 to xrgb", k555, kXrgb},
    {"565 to xrgb", k565, kXrgb},          {"565 to argb", k565, kArgb},
    {"bgr565 to xbgr", kBgr565, kXbgr},    {"4444 to argb", k4444, kArgb},
    {"4444 to xrgb", k4444, kXrgb},        {"888 to xrgb", k888, kXrgb},
    {"888 to argb", k888, kArgb},          {"odd 24 to xrgb", kOdd24, kXrgb},
    {"rgba to argb", kRgba, kArgb},        {"xrgb to xbgr", kXrgb, kXbgr},
    {"xrgb to itself", kXrgb, kXrgb},      {"888 to 565 surface", k888, k565},
    {"332 to 565 surface", k332, k565},
};

// Every value of a layout of 1 or 2 bytes, else a spread of random ones.
std::vector<uint8_t> sample_pixels(const PixelLayout& layout, int32_t width, int32_t height,
                                   int32_t pitch) {
  std::vector<uint8_t> bytes(static_cast<size_t>(pitch) * height, 0xA5);
  std::mt19937 random(7);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t value =
          layout.bytes() <= 2 ? static_cast<uint32_t>(y * width + x) : static_cast<uint32_t>(random());
      std::memcpy(&bytes[static_cast<size_t>(y) * pitch + x * layout.bytes()], &value,
                  layout.bytes());
    }
  return bytes;
}

TEST(Sdl2PixelWriter, WritesWhatTheGeneralConverterGives) {
  for (const WriterCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const int32_t width = 256;
    const int32_t height = c.from.bytes() == 2 ? 256 : 64;
    // Rows with slack on both sides, to see that nothing lands between them.
    const int32_t from_pitch = width * c.from.bytes() + 3;
    const int32_t to_pitch = width * c.to.bytes() + 8;
    const std::vector<uint8_t> from = sample_pixels(c.from, width, height, from_pitch);
    std::vector<uint8_t> expected(static_cast<size_t>(to_pitch) * height, 0x5A);
    std::vector<uint8_t> written = expected;
    if (c.from == c.to) {
      // The same layout goes across as it is, unused bits included.
      for (int32_t y = 0; y < height; ++y)
        std::memcpy(&expected[static_cast<size_t>(y) * to_pitch],
                    &from[static_cast<size_t>(y) * from_pitch], width * c.from.bytes());
    } else {
      vtr::convert_general({from.data(), from_pitch, c.from}, {expected.data(), to_pitch, c.to},
                           width, height);
    }
    vtr::display::PixelWriter(c.from, c.to)
        .write(from.data(), from_pitch, written.data(), to_pitch, width, height);
    EXPECT_EQ(written, expected);
  }
}

// A console's layout and a target, where the writer takes 0x00RRGGBB pixels
// straight (on Xvfb the window's pixels are x-8-8-8; SDL's OpenGL textures
// a-8-8-8).
const WriterCase kThroughCases[] = {
    {"565 to xrgb", k565, kXrgb},        {"565 to argb", k565, kArgb},
    {"555 to xrgb", k555, kXrgb},        {"332 to xrgb", k332, kXrgb},
    {"888 to argb", k888, kArgb},        {"bgr565 to xrgb", kBgr565, kXrgb},
    {"565 to a 565 surface", k565, k565},
};

TEST(Sdl2PixelWriter, WritesTheProgramsPixelsAsTheConsolesLayoutWouldShowThem) {
  for (const WriterCase& c : kThroughCases) {
    SCOPED_TRACE(c.name);
    const int32_t width = 67, height = 5;
    const int32_t from_pitch = width * 4 + 12, to_pitch = width * c.to.bytes() + 6;
    const std::vector<uint8_t> from = sample_pixels(kXrgb, width, height, from_pitch);
    std::vector<uint8_t> console(static_cast<size_t>(width) * height * c.from.bytes());
    vtr::convert_general({from.data(), from_pitch, kXrgb},
                         {console.data(), width * c.from.bytes(), c.from}, width, height);
    std::vector<uint8_t> expected(static_cast<size_t>(to_pitch) * height, 0x5A);
    std::vector<uint8_t> written = expected;
    vtr::convert_general({console.data(), width * c.from.bytes(), c.from},
                         {expected.data(), to_pitch, c.to}, width, height);
    const vtr::display::PixelWriter writer(c.from, c.to);
    ASSERT_TRUE(writer.takes(kXrgb));
    writer.write(kXrgb, from.data(), from_pitch, written.data(), to_pitch, width, height);
    EXPECT_EQ(written, expected);
  }
}

TEST(Sdl2PixelWriter, TakesTheConsolesLayoutAndXrgbWhereItHasAPassThrough) {
  using vtr::display::PixelWriter;
  EXPECT_TRUE(PixelWriter(k565, kXrgb).takes(k565));
  EXPECT_TRUE(PixelWriter(k4444, kArgb).takes(k4444));
  EXPECT_TRUE(PixelWriter(kXrgb, kArgb).takes(kXrgb)) << "the console's own layout";
  EXPECT_FALSE(PixelWriter(k565, kXrgb).takes(kArgb)) << "not the program's layout";
  EXPECT_FALSE(PixelWriter(k565, kXbgr).takes(kXrgb)) << "no pass into x-b-g-r";
  EXPECT_FALSE(PixelWriter(k4444, kArgb).takes(kXrgb)) << "no pass through 4-4-4";
}

}  // namespace
