/*
 * Checks, stores and releases the pixel formats behind the C calls. vtr_format_create_direct
 * passes the caller's masks through valid_layout before the format enters the table of formats().
 * The other calls find it there by handle, and a handle that is not live raises an error and gives
 * 0.
 */
#include "formats.h"

#include <bit>

#include "call.h"
#include "errors.h"
#include "vtr.h"

namespace vtr {

HandleTable<Format, Kind::format>& formats() {
  static HandleTable<Format, Kind::format> table;
  return table;
}

bool standard_bits(int32_t bits) {
  return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

PixelLayout standard_layout(int32_t bits) {
  switch (bits) {
    case 8: return {8, 0xE0, 0x1C, 0x03, 0};
    case 15: return {15, 0x7C00, 0x03E0, 0x001F, 0};
    case 16: return {16, 0xF800, 0x07E0, 0x001F, 0};
    case 24: return {24, 0xFF0000, 0x00FF00, 0x0000FF, 0};
    // 32 lands here, and so does any count not listed above: standard_bits is what tells a bad one
    // apart.
    default: return kXrgb8888;
  }
}

bool valid_layout(const PixelLayout& layout, std::string& why) {
  if (!standard_bits(layout.bits)) {
    why = "bits " + std::to_string(layout.bits) + ": not one of 8, 15, 16, 24, 32";
    return false;
  }
  const struct {
    const char* name;
    uint32_t mask;
  } channels[] = {{"red", layout.red}, {"green", layout.green},
                  {"blue", layout.blue}, {"alpha", layout.alpha}};
  // Shifted in 64 bits, because shifting a 32-bit 1 by 32 would be undefined for 32-bit pixels.
  uint64_t pixel_bits = (uint64_t{1} << layout.bits) - 1;
  uint32_t taken = 0;
  for (const auto& c : channels) {
    std::string what = std::string(c.name) + " mask " + hex(c.mask) + ": ";
    if (c.mask == 0) {
      if (std::string_view(c.name) == "alpha") continue;
      why = what + "is 0 (only alpha may be absent)";
      return false;
    }
    // Moved down to bit 0, a single run of ones shares no bit with itself plus 1: 0x07E0 becomes
    // 0x3F, and 0x3F & 0x40 is 0. A mask with a gap does: 0x05 & 0x06 is 4, so it is refused. The
    // mask is not 0 here, which keeps the shift below 32.
    uint32_t run = c.mask >> std::countr_zero(c.mask);
    if ((run & (run + 1)) != 0) {
      why = what + "not one run of bits";
      return false;
    }
    if (c.mask & ~pixel_bits) {
      why = what + "lies beyond the pixel's " + std::to_string(layout.bits) + " bits";
      return false;
    }
    if (c.mask & taken) {
      why = what + "overlaps another channel";
      return false;
    }
    taken |= c.mask;
  }
  return true;
}

}  // namespace vtr

using namespace vtr;

extern "C" {

VTR_API vtr_format vtr_format_create_direct(int32_t bits, uint32_t red, uint32_t green,
                                            uint32_t blue, uint32_t alpha) {
  Call call(calls::format_create_direct, bits, Hex{red}, Hex{green}, Hex{blue}, Hex{alpha});
  return call.run(vtr_format{0}, [&](const CallInfo& info) -> vtr_format {
    PixelLayout layout{bits, red, green, blue, alpha};
    std::string why;
    if (!valid_layout(layout, why)) {
      raise(info, why);
      return 0;
    }
    uint32_t format = formats().add(std::make_unique<Format>(Format{layout, false}));
    if (!format) raise(info, "too many formats alive");
    return format;
  });
}

VTR_API int32_t vtr_format_destroy(vtr_format format) {
  return Call(calls::format_destroy, Hex{format}).run(0, [&](const CallInfo& info) {
    Format* f = lookup(formats(), format, info);
    if (!f) return 0;
    // Refused before the removal, so the handle stays live for the console that owns it.
    if (f->console_owned)
      return fail(info, "format " + hex(format) + ": a mode's format, owned by its console");
    formats().remove(format);
    return 1;
  });
}

VTR_API int32_t vtr_format_bits(vtr_format format) {
  return Call(calls::format_bits, Hex{format}).run(0, [&](const CallInfo& info) {
    Format* f = lookup(formats(), format, info);
    return f ? f->layout.bits : 0;
  });
}

}  // extern "C"
