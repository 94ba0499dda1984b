/*
 * Converts frames row by row in a way chosen once, when the writer is constructed. The constructor
 * compares the two layouts and, where lookup is possible, fills the table by running every index
 * through the general converter. Each write then follows that choice without changing the writer.
 * Pixels in the second accepted layout bypass the table and go through a row function fetched at
 * construction.
 */
#include "display/sdl2_pixels.h"

#include <cstring>

#include "convert.h"

namespace vtr::display {
namespace {

// True when every channel of the layout lies within one byte of the pixel.
bool channels_within_bytes(const PixelLayout& layout) {
  for (const uint32_t mask : {layout.red, layout.green, layout.blue, layout.alpha}) {
    // __builtin_ctz is undefined for zero, and an absent channel crosses no byte.
    if (mask == 0) continue;
    // The byte holding the mask's lowest bit must hold all of it: 0xFF00 starts at bit 8 and
    // passes, while 0x07E0 starts at bit 5 and spills over.
    const uint32_t byte = 0xFFu << (8 * (__builtin_ctz(mask) / 8));
    if ((mask & ~byte) != 0) return false;
  }
  return true;
}

// The converter's 32-bit answers for count pixels whose values are
// value(0) .. value(count - 1).
template <class Value>
std::vector<uint32_t> answers(const PixelLayout& from, const PixelLayout& to, int32_t count,
                              Value value) {
  const int32_t bytes = from.bytes();
  std::vector<uint8_t> pixels(static_cast<size_t>(count) * bytes);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t v = value(i);
    // Takes the low bytes of v, which come first in memory on a little-endian machine; look_up
    // rebuilds its index in the same order.
    std::memcpy(&pixels[static_cast<size_t>(i) * bytes], &v, bytes);
  }
  std::vector<uint32_t> out(count);
  convert_general({pixels.data(), count * bytes, from}, {out.data(), count * 4, to}, count, 1);
  return out;
}

}  // namespace

PixelWriter::PixelWriter(const PixelLayout& from, const PixelLayout& to)
    : from_(from), to_(to), through_(fast_row_through(kXrgb8888, from, to, best_isa())) {
  const int32_t bytes = from.bytes();
  if (from == to) {
    way_ = Way::copy;
  } else if (to.bytes() != 4) {
    // look_up stores whole uint32_t values, so other target sizes cannot use a table.
    way_ = Way::convert;
  } else if (bytes <= 2) {
    way_ = Way::whole_pixel;
    // Two-byte pixels give 1 << 16 = 65536 entries, so look_up needs no range check.
    table_ = answers(from, to, 1 << (8 * bytes), [](int32_t i) { return uint32_t(i); });
  } else if (channels_within_bytes(from)) {
    way_ = Way::per_byte;
    for (int32_t b = 0; b < bytes; ++b) {
      // Each part converts pixels with only byte b set. ORing the parts gives the full pixel
      // because no channel draws on two bytes.
      const std::vector<uint32_t> part =
          answers(from, to, 256, [b](int32_t i) { return uint32_t(i) << (8 * b); });
      table_.insert(table_.end(), part.begin(), part.end());
    }
  } else {
    way_ = Way::convert;
  }
}

void PixelWriter::write(const void* from, int32_t from_pitch, void* to, int32_t to_pitch,
                        int32_t width, int32_t height) const {
  if (way_ == Way::convert) {
    convert({from, from_pitch, from_}, {to, to_pitch, to_}, width, height);
    return;
  }
  const auto* source = static_cast<const uint8_t*>(from);
  auto* target = static_cast<uint8_t*>(to);
  for (int32_t y = 0; y < height; ++y, source += from_pitch, target += to_pitch) {
    // Copies only the pixels of a row, leaving any padding up to the target's pitch untouched.
    if (way_ == Way::copy) std::memcpy(target, source, static_cast<size_t>(width) * from_.bytes());
    else look_up(source, reinterpret_cast<uint32_t*>(target), width);
  }
}

bool PixelWriter::takes(const PixelLayout& source) const {
  return source == from_ || (source == kXrgb8888 && through_);
}

void PixelWriter::write(const PixelLayout& source, const void* from, int32_t from_pitch, void* to,
                        int32_t to_pitch, int32_t width, int32_t height) const {
  if (source == from_) {
    write(from, from_pitch, to, to_pitch, width, height);
    return;
  }
  const auto* s = static_cast<const uint8_t*>(from);
  auto* d = static_cast<uint8_t*>(to);
  // through_ may be null and is not tested here, so takes must have accepted the source first.
  for (int32_t y = 0; y < height; ++y, s += from_pitch, d += to_pitch) through_(s, d, width);
}

void PixelWriter::look_up(const uint8_t* from, uint32_t* to, int32_t width) const {
  const uint32_t* table = table_.data();
  const int32_t bytes = from_.bytes();
  if (way_ == Way::whole_pixel && bytes == 1) {
    for (int32_t x = 0; x < width; ++x) to[x] = table[from[x]];
  } else if (way_ == Way::whole_pixel) {
    for (int32_t x = 0; x < width; ++x, from += 2) to[x] = table[from[0] | from[1] << 8];
  } else if (bytes == 3) {
    for (int32_t x = 0; x < width; ++x, from += 3)
      to[x] = table[from[0]] | table[256 + from[1]] | table[512 + from[2]];
  } else {
    // For 0x00123456 the entries are 0x56, 256 + 0x34, 512 + 0x12 and 768 + 0.
    for (int32_t x = 0; x < width; ++x, from += 4)
      to[x] = table[from[0]] | table[256 + from[1]] | table[512 + from[2]] | table[768 + from[3]];
  }
}

}  // namespace vtr::display
