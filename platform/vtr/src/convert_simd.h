// The vector conversions from 0x00RRGGBB, written once over a register type
// V (SSE2 or AVX2) that supplies:
//   lanes                   pixels per register
//   load(p), set(c)         V::Reg from 32-bit pixels / every 32-bit lane = c
//   and_, or_, add16, srli16<n>, slli32<n>
//   mulhi16(a, b)           (a * b) >> 16 in unsigned 16-bit lanes
//   madd16(a, b)            a.lo * b.lo + a.hi * b.hi into each 32-bit lane
//   narrow16(a, b)          the low 16 bits of each 32-bit lane, a then b
//   bytes(a, b, c, d)       the low byte of each 32-bit lane (each below
//                           256), a then b then c then d
//   store(p, r)             one register's bytes
// A file includes it after choosing its instruction set, with V local to
// that file.
//
// Each channel of 8 bits goes to m bits as ((v + c) * a) >> 16, which gives
// the rounding of convert.h exactly for every v (checked for all 256):
//   5 bits c 4, a 7973    6 bits c 2, a 16193
//   3 bits c 18, a 1802   2 bits c 42, a 773
// Blue and red share a register, one per 16-bit lane, each with its own
// constants; a multiply-add then joins the two lanes at their places.
#pragma once

#include <cstdint>

#include "convert_rows.h"

namespace vtr::simd {
namespace {

// Two 16-bit constants, for the low and the high lane of each pixel.
constexpr uint32_t pair(uint32_t low, uint32_t high) { return high << 16 | low; }

template <class V>
typename V::Reg scale(typename V::Reg v, uint32_t c, uint32_t a) {
  return V::mulhi16(V::add16(v, V::set(c)), V::set(a));
}

// Lanes [blue, red] of each pixel.
template <class V>
typename V::Reg blue_red(typename V::Reg p) { return V::and_(p, V::set(0x00FF00FF)); }

// Lanes [green, top byte]; a high multiplier of 0 clears the top byte.
template <class V>
typename V::Reg green(typename V::Reg p, uint32_t c, uint32_t a) {
  return scale<V>(V::template srli16<8>(p), c, pair(a, 0));
}

template <class V>
typename V::Reg pixels_565(typename V::Reg p) {
  auto rb = scale<V>(blue_red<V>(p), pair(4, 4), pair(7973, 7973));
  auto g = green<V>(p, 2, 16193);
  return V::or_(V::madd16(rb, V::set(pair(1, 1 << 11))), V::template slli32<5>(g));
}

template <class V>
typename V::Reg pixels_555(typename V::Reg p) {
  auto rb = scale<V>(blue_red<V>(p), pair(4, 4), pair(7973, 7973));
  auto g = green<V>(p, 4, 7973);
  return V::or_(V::madd16(rb, V::set(pair(1, 1 << 10))), V::template slli32<5>(g));
}

template <class V>
typename V::Reg pixels_332(typename V::Reg p) {
  auto rb = scale<V>(blue_red<V>(p), pair(42, 18), pair(773, 1802));
  auto g = green<V>(p, 18, 1802);
  return V::or_(V::madd16(rb, V::set(pair(1, 1 << 5))), V::template slli32<2>(g));
}

template <class V, typename V::Reg (*Pixels)(typename V::Reg), RowConverter Tail>
void row_16(const void* from, void* to, int32_t width) {
  const uint32_t* s = static_cast<const uint32_t*>(from);
  uint8_t* d = static_cast<uint8_t*>(to);
  constexpr int32_t n = V::lanes;
  int32_t x = 0;
  for (; x + 4 * n <= width; x += 4 * n) {
    auto a = Pixels(V::load(s + x)), b = Pixels(V::load(s + x + n));
    auto c = Pixels(V::load(s + x + 2 * n)), e = Pixels(V::load(s + x + 3 * n));
    V::store(d + 2 * x, V::narrow16(a, b));
    V::store(d + 2 * (x + 2 * n), V::narrow16(c, e));
  }
  for (; x + 2 * n <= width; x += 2 * n)
    V::store(d + 2 * x, V::narrow16(Pixels(V::load(s + x)), Pixels(V::load(s + x + n))));
  Tail(s + x, d + 2 * x, width - x);
}

template <class V>
void row_8(const void* from, void* to, int32_t width) {
  const uint32_t* s = static_cast<const uint32_t*>(from);
  uint8_t* d = static_cast<uint8_t*>(to);
  constexpr int32_t n = V::lanes;
  int32_t x = 0;
  for (; x + 4 * n <= width; x += 4 * n)
    V::store(d + x, V::bytes(pixels_332<V>(V::load(s + x)), pixels_332<V>(V::load(s + x + n)),
                             pixels_332<V>(V::load(s + x + 2 * n)), pixels_332<V>(V::load(s + x + 3 * n))));
  rows::row_8(s + x, d + x, width - x);
}

template <class V>
void row_32(const void* from, void* to, int32_t width) {
  const uint32_t* s = static_cast<const uint32_t*>(from);
  uint8_t* d = static_cast<uint8_t*>(to);
  int32_t x = 0;
  for (; x + 2 * V::lanes <= width; x += 2 * V::lanes) {
    auto a = V::load(s + x), b = V::load(s + x + V::lanes);
    V::store(d + 4 * x, V::and_(a, V::set(0x00FFFFFF)));
    V::store(d + 4 * (x + V::lanes), V::and_(b, V::set(0x00FFFFFF)));
  }
  rows::row_32(s + x, d + 4 * x, width - x);
}

template <class V>
constexpr rows::RowSet row_set(RowConverter to24) {
  return {row_32<V>, to24, row_16<V, pixels_565<V>, rows::row_16>,
          row_16<V, pixels_555<V>, rows::row_15>, row_8<V>};
}

}  // namespace
}  // namespace vtr::simd
