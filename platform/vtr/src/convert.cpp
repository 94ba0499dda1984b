/*
 * Converts images between direct pixel layouts and picks the row routines that do it. The image
 * conversion asks for a fast row routine once and runs it on each row; when there is none, it
 * falls back to the general loop, which unpacks each pixel into channels, rescales them and packs
 * them again. The selectors match layouts against tables of routines per instruction set and
 * return null when nothing fits, so callers must check before calling.
 */
#include "convert.h"

#include <bit>
#include <optional>

#include "convert_rows.h"
#include "formats.h"

namespace vtr {
namespace {

// Position and width of one channel mask, whose set bits must be adjacent: 0xF800 gives shift 11,
// bits 5. A zero mask gets shift 0, because countr_zero would return 32, too far for a 32-bit
// shift.
struct Channel {
  uint32_t mask;
  int shift, bits;
  explicit Channel(uint32_t m)
      : mask(m), shift(m ? std::countr_zero(m) : 0), bits(std::popcount(m)) {}
};

// v of from bits -> the nearest value of to bits (see convert.h).
uint32_t scale(uint32_t v, int from, int to) {
  if (from == to) return v;
  uint64_t top_to = (uint64_t{1} << to) - 1;
  // Must precede the division below, whose divisor would be 0 for an absent channel.
  if (from == 0) return static_cast<uint32_t>(top_to);
  uint64_t top_from = (uint64_t{1} << from) - 1;
  // Adding top_from, half the divisor, rounds to nearest: 6-bit 33 to 8 bits is (2 * 33 * 255 +
  // 63) / 126 = 134.
  return static_cast<uint32_t>((2 * uint64_t{v} * top_to + top_from) / (2 * top_from));
}

uint32_t load(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  // Going bytewise needs no alignment and reads nothing past a 3-byte pixel at the end of a row.
  for (int b = 0; b < bytes; ++b) v |= uint32_t{p[b]} << 8 * b;
  return v;
}

void store(uint8_t* p, int bytes, uint32_t v) {
  for (int b = 0; b < bytes; ++b) p[b] = static_cast<uint8_t>(v >> 8 * b);
}

const rows::RowSet* row_set(Isa isa) {
  // Checked first, so that a routine the CPU can't execute is never handed out.
  if (!isa_available(isa)) return nullptr;
  switch (isa) {
    case Isa::portable: return &rows::kPortable;
#if defined(__x86_64__)
    case Isa::sse2: return &rows::kSse2;
    case Isa::avx2: return &rows::kAvx2;
#else
    default: return nullptr;
#endif
  }
  return nullptr;
}

}  // namespace

void convert_general(const ConstImage& from, const Image& to, int32_t width, int32_t height) {
  const PixelLayout& f = from.layout;
  const PixelLayout& t = to.layout;
  const Channel in[] = {Channel(f.red), Channel(f.green), Channel(f.blue), Channel(f.alpha)};
  const Channel out[] = {Channel(t.red), Channel(t.green), Channel(t.blue), Channel(t.alpha)};
  const int in_bytes = f.bytes(), out_bytes = t.bytes();
  for (int32_t y = 0; y < height; ++y) {
    // Widened before multiplying, so that large images don't overflow 32 bits; a negative pitch
    // also works.
    const uint8_t* s = static_cast<const uint8_t*>(from.pixels) + ptrdiff_t{y} * from.pitch;
    uint8_t* d = static_cast<uint8_t*>(to.pixels) + ptrdiff_t{y} * to.pitch;
    for (int32_t x = 0; x < width; ++x, s += in_bytes, d += out_bytes) {
      uint32_t p = load(s, in_bytes), q = 0;
      for (int c = 0; c < 4; ++c) {
        if (!out[c].mask) continue;
        // An absent source channel yields v = 0 with 0 bits, which scale turns into all ones,
        // hence opaque alpha.
        uint32_t v = (p & in[c].mask) >> in[c].shift;
        q |= scale(v, in[c].bits, out[c].bits) << out[c].shift;
      }
      store(d, out_bytes, q);
    }
  }
}

const char* isa_name(Isa isa) {
  switch (isa) {
    case Isa::portable: return "portable";
    case Isa::sse2: return "sse2";
    case Isa::avx2: return "avx2";
  }
  return "?";
}

bool isa_available(Isa isa) {
  switch (isa) {
    case Isa::portable: return true;
#if defined(__x86_64__)
    case Isa::sse2: return true;  // part of x86-64 itself
    case Isa::avx2: return __builtin_cpu_supports("avx2");
#else
    default: return false;
#endif
  }
  return false;
}

Isa best_isa() {
  // Tried from widest to narrowest, and only on the first call.
  static const Isa best = isa_available(Isa::avx2)   ? Isa::avx2
                          : isa_available(Isa::sse2) ? Isa::sse2
                                                     : Isa::portable;
  return best;
}

RowConverter fast_row(const PixelLayout& from, const PixelLayout& to, Isa isa) {
  const rows::RowSet* set = row_set(isa);
  // standard_bits guards the standard_layout call after it.
  if (!set || from != kXrgb8888 || !standard_bits(to.bits) || to != standard_layout(to.bits))
    return nullptr;
  switch (to.bits) {
    case 32: return set->to32;
    case 24: return set->to24;
    case 16: return set->to16;
    case 15: return set->to15;
    default: return set->to8;
  }
}

namespace {

// Which console widths the passes through have for layout, if any.
std::optional<rows::Widths> widths_of(const PixelLayout& layout) {
  const int r = std::popcount(layout.red), g = std::popcount(layout.green),
            b = std::popcount(layout.blue);
  // Only widths count, since positions cancel out once the pixel is unpacked again: 5-6-5 with red
  // and blue swapped still matches w565.
  for (const rows::Widths w : {rows::w332, rows::w555, rows::w565, rows::w888})
    if (r == rows::red_bits(w) && g == rows::green_bits(w) && b == rows::blue_bits(w)) return w;
  return std::nullopt;
}

// Which display layout the passes through write for layout, if any.
std::optional<rows::Shown> shown_of(const PixelLayout& layout) {
  PixelLayout opaque = kXrgb8888;
  opaque.alpha = 0xFF000000;
  if (layout == kXrgb8888) return rows::xrgb;
  if (layout == opaque) return rows::argb;
  return std::nullopt;
}

}  // namespace

RowConverter fast_row_through(const PixelLayout& from, const PixelLayout& through,
                              const PixelLayout& to, Isa isa) {
  // The second conversion would change nothing here, and fast_row also covers narrow targets that
  // the through table lacks.
  if (through == to) return fast_row(from, to, isa);
  const rows::RowSet* set = row_set(isa);
  const std::optional<rows::Widths> widths = widths_of(through);
  const std::optional<rows::Shown> shown = shown_of(to);
  // Both optionals must hold a value before they index the table.
  if (!set || from != kXrgb8888 || !widths || !shown) return nullptr;
  return set->through[*widths][*shown];
}

void convert(const ConstImage& from, const Image& to, int32_t width, int32_t height) {
  RowConverter row = fast_row(from.layout, to.layout, best_isa());
  if (!row) {
    convert_general(from, to, width, height);
    return;
  }
  for (int32_t y = 0; y < height; ++y)
    row(static_cast<const uint8_t*>(from.pixels) + ptrdiff_t{y} * from.pitch,
        static_cast<uint8_t*>(to.pixels) + ptrdiff_t{y} * to.pitch, width);
}

}  // namespace vtr
