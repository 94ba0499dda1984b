/*
 * Translates between SDL's pixel format numbers and channel masks, and picks a console's texture
 * format from what a renderer offers, using both translations.
 */
#include "display/sdl2_formats.h"

#include <algorithm>

#include "formats.h"

namespace vtr::display {

std::optional<PixelLayout> layout_of(Uint32 format) {
  // Must come first: for an indexed format the mask query below can succeed with every mask zero.
  if (SDL_ISPIXELFORMAT_FOURCC(format) || SDL_ISPIXELFORMAT_INDEXED(format)) return std::nullopt;
  int bits = 0;
  Uint32 red = 0, green = 0, blue = 0, alpha = 0;
  if (!SDL_PixelFormatEnumToMasks(format, &bits, &red, &green, &blue, &alpha)) return std::nullopt;
  // SDL counts the bits a pixel shows; libvtr counts a 4-byte pixel as 32.
  if (SDL_BYTESPERPIXEL(format) == 4) bits = 32;
  if (!standard_bits(bits)) return std::nullopt;
  return PixelLayout{bits, red, green, blue, alpha};
}

Uint32 sdl_format_of(const PixelLayout& layout) {
  return SDL_MasksToPixelFormatEnum(layout.bits, layout.red, layout.green, layout.blue,
                                    layout.alpha);
}

Uint32 texture_format(const SDL_RendererInfo& info, const PixelLayout& console) {
  const Uint32 own = sdl_format_of(console);
  const Uint32* begin = info.texture_formats;
  const Uint32* end = begin + info.num_texture_formats;
  // An unknown own format must not count as a match, even if the list held that value.
  if (own != SDL_PIXELFORMAT_UNKNOWN && std::find(begin, end, own) != end) return own;
  // The renderer's order decides; FourCC (YUV) entries are passed over, and an empty list gives
  // end.
  const Uint32* writable = std::find_if(begin, end, [](Uint32 f) { return layout_of(f).has_value(); });
  return writable != end ? *writable : static_cast<Uint32>(SDL_PIXELFORMAT_RGB888);
}

}  // namespace vtr::display
