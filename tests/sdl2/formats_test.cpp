// Between libvtr's pixel layouts and SDL's pixel formats, and the texture
// format a console gets from a renderer's list.
#include <gtest/gtest.h>

#include <initializer_list>

#include "display/sdl2_formats.h"

namespace {

using vtr::PixelLayout;
using vtr::display::layout_of;
using vtr::display::sdl_format_of;
using vtr::display::texture_format;

// The layout lists bits per pixel, then the red, green, blue and alpha masks; an alpha mask of 0
// means the format has none.
struct FormatCase {
  Uint32 format;
  PixelLayout layout;
};

// Each row is checked in both directions, so no layout may stand here twice: sdl_format_of could
// return only one of the two formats. RGB24 names its bytes in memory order, so red, the first
// byte, has the low mask 0x0000FF, while RGB888 names a packed number and has red at 0xFF0000.
const FormatCase kWritable[] = {
    {SDL_PIXELFORMAT_RGB332, {8, 0xE0, 0x1C, 0x03, 0}},
    {SDL_PIXELFORMAT_RGB555, {15, 0x7C00, 0x03E0, 0x001F, 0}},
    {SDL_PIXELFORMAT_RGB565, {16, 0xF800, 0x07E0, 0x001F, 0}},
    {SDL_PIXELFORMAT_ARGB4444, {16, 0x0F00, 0x00F0, 0x000F, 0xF000}},
    {SDL_PIXELFORMAT_RGB24, {24, 0x0000FF, 0x00FF00, 0xFF0000, 0}},
    // RGB888 shows 24 bits in a 4-byte pixel: 32 bits to libvtr.
    {SDL_PIXELFORMAT_RGB888, {32, 0xFF0000, 0x00FF00, 0x0000FF, 0}},
    {SDL_PIXELFORMAT_BGR888, {32, 0x0000FF, 0x00FF00, 0xFF0000, 0}},
    {SDL_PIXELFORMAT_ARGB8888, {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
};

TEST(SdlFormats, PackedFormatsMapToTheirLayoutAndBack) {
  for (const FormatCase& c : kWritable) {
    SCOPED_TRACE(SDL_GetPixelFormatName(c.format));
    const std::optional<PixelLayout> layout = layout_of(c.format);
    // Stops here on an empty result, since the next line dereferences it.
    ASSERT_TRUE(layout.has_value());
    EXPECT_TRUE(*layout == c.layout);
    EXPECT_EQ(sdl_format_of(c.layout), c.format);
  }
}

TEST(SdlFormats, IndexedAndPlanarFormatsAreNotWritable) {
  for (Uint32 format : {SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_INDEX1LSB, SDL_PIXELFORMAT_YV12,
                        SDL_PIXELFORMAT_NV12, SDL_PIXELFORMAT_UNKNOWN})
    EXPECT_FALSE(layout_of(format).has_value()) << SDL_GetPixelFormatName(format);
}

// The zeroed info starts the count at 0, and the count then serves as the next free index. SDL's
// array is of fixed size (16 entries in SDL2), so a longer list would write past it.
SDL_RendererInfo renderer_taking(std::initializer_list<Uint32> formats) {
  SDL_RendererInfo info{};
  for (Uint32 format : formats) info.texture_formats[info.num_texture_formats++] = format;
  return info;
}

TEST(SdlFormats, TextureTakesTheConsolesFormatWhenTheRendererDoes) {
  const PixelLayout rgb565{16, 0xF800, 0x07E0, 0x001F, 0};
  // RGB565 stands second, so a choice that just took the first writable format would give ARGB8888
  // and fail.
  const SDL_RendererInfo info =
      renderer_taking({SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB888});
  EXPECT_EQ(texture_format(info, rgb565), static_cast<Uint32>(SDL_PIXELFORMAT_RGB565));
}

TEST(SdlFormats, ElseTheRenderersFirstWritableFormat) {
  const PixelLayout rgb565{16, 0xF800, 0x07E0, 0x001F, 0};
  // YV12 comes first but has no layout, so it is passed over; of the two writable formats left,
  // list order decides for ABGR8888.
  EXPECT_EQ(texture_format(renderer_taking({SDL_PIXELFORMAT_YV12, SDL_PIXELFORMAT_ABGR8888,
                                            SDL_PIXELFORMAT_ARGB8888}),
                           rgb565),
            static_cast<Uint32>(SDL_PIXELFORMAT_ABGR8888));
  // With nothing writable in the list the answer is RGB888, although this renderer does not name
  // it.
  EXPECT_EQ(texture_format(renderer_taking({SDL_PIXELFORMAT_YV12, SDL_PIXELFORMAT_NV12}), rgb565),
            static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
}

}  // namespace
