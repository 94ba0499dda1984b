// The fast conversions from 0x00RRGGBB, one pixel at a time: the portable
// routines, and the tails of the vector ones. The constants compute the
// rounding of convert.h exactly for every 8-bit value v (checked for all
// 256):
//   5 bits (v * 249 + 1014) >> 11     6 bits (v * 253 + 505) >> 10
//   3 bits (v * 225 + 4060) >> 13     2 bits (v * 96 + 4128) >> 13
//
// Vector files include this before they switch instruction sets, so that
// these inline routines are only ever compiled for the baseline.
#pragma once

#include <cstdint>

#include "convert.h"

namespace vtr::rows {

inline uint32_t to5(uint32_t v) { return (v * 249 + 1014) >> 11; }
inline uint32_t to6(uint32_t v) { return (v * 253 + 505) >> 10; }
inline uint32_t to3(uint32_t v) { return (v * 225 + 4060) >> 13; }
inline uint32_t to2(uint32_t v) { return (v * 96 + 4128) >> 13; }

inline uint32_t red(uint32_t p) { return p >> 16 & 0xFF; }
inline uint32_t green(uint32_t p) { return p >> 8 & 0xFF; }
inline uint32_t blue(uint32_t p) { return p & 0xFF; }

inline uint32_t pixel_565(uint32_t p) { return to5(red(p)) << 11 | to6(green(p)) << 5 | to5(blue(p)); }
inline uint32_t pixel_555(uint32_t p) { return to5(red(p)) << 10 | to5(green(p)) << 5 | to5(blue(p)); }
inline uint32_t pixel_332(uint32_t p) { return to3(red(p)) << 5 | to3(green(p)) << 2 | to2(blue(p)); }

inline uint32_t load32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

template <int Bytes, uint32_t (*Pixel)(uint32_t)>
void row(const void* from, void* to, int32_t width) {
  const uint8_t* s = static_cast<const uint8_t*>(from);
  uint8_t* d = static_cast<uint8_t*>(to);
  for (int32_t x = 0; x < width; ++x, s += 4, d += Bytes) {
    uint32_t v = Pixel(load32(s));
    for (int b = 0; b < Bytes; ++b) d[b] = static_cast<uint8_t>(v >> 8 * b);
  }
}

inline uint32_t pixel_888(uint32_t p) { return p & 0x00FFFFFF; }

inline void row_32(const void* from, void* to, int32_t width) { row<4, pixel_888>(from, to, width); }
inline void row_24(const void* from, void* to, int32_t width) { row<3, pixel_888>(from, to, width); }
inline void row_16(const void* from, void* to, int32_t width) { row<2, pixel_565>(from, to, width); }
inline void row_15(const void* from, void* to, int32_t width) { row<2, pixel_555>(from, to, width); }
inline void row_8(const void* from, void* to, int32_t width) { row<1, pixel_332>(from, to, width); }

// Through a console's layout and back, in one: an 8-bit channel v becomes
// the value of Bits bits that convert.h gives, n = ((v + c) * a) >> 16, and
// n the 8-bit value that convert.h gives for it, (n * b + d) >> 8; both stay
// below 2^16, so vector routines compute them in 16-bit lanes. Exact for
// every v (checked for all 256 with each width); 8 bits give v back.
struct RoundTrip {
  uint32_t c, a, b, d;
};

constexpr RoundTrip round_trip(int bits) {
  switch (bits) {
    case 2: return {42, 773, 21760, 0};
    case 3: return {18, 1802, 9326, 108};
    case 5: return {4, 7973, 2106, 120};
    case 6: return {2, 16193, 1036, 132};
    default: return {1, 65535, 256, 0};
  }
}

// The channel widths of the consoles that a pass goes through, and the
// displays' 32-bit layouts it writes: x-8-8-8, or a-8-8-8 made opaque.
enum Widths { w332, w555, w565, w888, kWidthsCount };
enum Shown { xrgb, argb, kShownCount };

constexpr int red_bits(Widths w) { return w == w332 ? 3 : w == w888 ? 8 : 5; }
constexpr int green_bits(Widths w) { return w == w332 ? 3 : w == w555 ? 5 : w == w565 ? 6 : 8; }
constexpr int blue_bits(Widths w) { return w == w332 ? 2 : w == w888 ? 8 : 5; }

inline uint32_t through(uint32_t v, const RoundTrip& k) {
  return (((v + k.c) * k.a >> 16) * k.b + k.d) >> 8;
}

// What a display in layout S shows of a pixel that went through a console
// of widths W.
template <Widths W, Shown S>
uint32_t pixel_through(uint32_t p) {
  return (S == argb ? 0xFF000000u : 0u) | through(red(p), round_trip(red_bits(W))) << 16 |
         through(green(p), round_trip(green_bits(W))) << 8 |
         through(blue(p), round_trip(blue_bits(W)));
}

// One instruction set's routines: by target bits, and through each console's
// widths into each display layout.
struct RowSet {
  RowConverter to32, to24, to16, to15, to8;
  RowConverter through[kWidthsCount][kShownCount];
};

// Fills a RowSet's passes through from one template, Row<W, S>::pass.
template <template <Widths, Shown> class Row>
constexpr void set_through(RowSet& set) {
  set.through[w332][xrgb] = Row<w332, xrgb>::pass;
  set.through[w332][argb] = Row<w332, argb>::pass;
  set.through[w555][xrgb] = Row<w555, xrgb>::pass;
  set.through[w555][argb] = Row<w555, argb>::pass;
  set.through[w565][xrgb] = Row<w565, xrgb>::pass;
  set.through[w565][argb] = Row<w565, argb>::pass;
  set.through[w888][xrgb] = Row<w888, xrgb>::pass;
  set.through[w888][argb] = Row<w888, argb>::pass;
}

template <Widths W, Shown S>
struct PortableThrough {
  static constexpr RowConverter pass = row<4, pixel_through<W, S>>;
};

// The vector files take their tails from here: these routines are made
// while this header is read, before a file switches instruction sets.
inline constexpr RowSet kPortable = [] {
  RowSet set{row_32, row_24, row_16, row_15, row_8, {}};
  set_through<PortableThrough>(set);
  return set;
}();
extern const RowSet kSse2;
extern const RowSet kAvx2;

}  // namespace vtr::rows
