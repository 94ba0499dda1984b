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

// One instruction set's routines, by target bits.
struct RowSet {
  RowConverter to32, to24, to16, to15, to8;
};

inline constexpr RowSet kPortable{row_32, row_24, row_16, row_15, row_8};
extern const RowSet kSse2;
extern const RowSet kAvx2;

}  // namespace vtr::rows
