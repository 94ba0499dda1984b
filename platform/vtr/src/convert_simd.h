// The vector conversions from 0x00RRGGBB, written once over a register type
// V (SSE2 or AVX2) that supplies:
//   lanes                   pixels per register
//   load(p), set(c)         V::Reg from 32-bit pixels / every 32-bit lane = c
//   and_, or_, mullo16, add16, srli16<n>, srli32<n>, slli32<n>
//   narrow16(a, b)          the low 16 bits of each 32-bit lane, a then b
//   narrow8(a, b)           the low 8 bits of each 16-bit lane, a then b
//   store(p, r)             one register's bytes
// A file includes it after choosing its instruction set, with V local to
// that file. The rounding constants are those of convert_rows.h; where two
// channels share a register, each 16-bit lane gets its own multiplier.
#pragma once

#include <cstdint>

#include "convert_rows.h"

namespace vtr::simd {
namespace {

template <class V>
typename V::Reg scale16(typename V::Reg v, uint32_t mul, uint32_t add) {
  return V::add16(V::mullo16(v, V::set(mul)), V::set(add));
}

// Lanes [blue, red] and [green, 0] of each pixel.
template <class V>
typename V::Reg blue_red(typename V::Reg p) { return V::and_(p, V::set(0x00FF00FF)); }
template <class V>
typename V::Reg green(typename V::Reg p) { return V::and_(V::template srli32<8>(p), V::set(0xFF)); }

template <class V>
typename V::Reg pixels_565(typename V::Reg p) {
  auto rb = V::template srli16<11>(scale16<V>(blue_red<V>(p), 249 * 0x10001, 1014 * 0x10001));
  auto g = V::template srli16<10>(scale16<V>(green<V>(p), 253, 505));
  return V::or_(V::or_(V::and_(rb, V::set(0x1F)), V::template srli32<5>(rb)),
                V::template slli32<5>(g));
}

template <class V>
typename V::Reg pixels_555(typename V::Reg p) {
  auto rb = V::template srli16<11>(scale16<V>(blue_red<V>(p), 249 * 0x10001, 1014 * 0x10001));
  auto g = V::template srli16<11>(scale16<V>(green<V>(p), 249, 1014));
  return V::or_(V::or_(V::and_(rb, V::set(0x1F)), V::template srli32<6>(rb)),
                V::template slli32<5>(g));
}

template <class V>
typename V::Reg pixels_332(typename V::Reg p) {
  // Blue to 2 bits in the low lane, red to 3 in the high one, one shift.
  auto rb = V::template srli16<13>(scale16<V>(blue_red<V>(p), 225 << 16 | 96, 4060u << 16 | 4128));
  auto g = V::template srli16<13>(scale16<V>(green<V>(p), 225, 4060));
  return V::or_(V::or_(V::and_(rb, V::set(0x3)), V::template srli32<11>(rb)),
                V::template slli32<2>(g));
}

template <class V, typename V::Reg (*Pixels)(typename V::Reg), RowConverter Tail>
void row_16(const void* from, void* to, int32_t width) {
  const uint32_t* s = static_cast<const uint32_t*>(from);
  uint8_t* d = static_cast<uint8_t*>(to);
  constexpr int32_t step = 2 * V::lanes;
  int32_t x = 0;
  for (; x + step <= width; x += step)
    V::store(d + 2 * x, V::narrow16(Pixels(V::load(s + x)), Pixels(V::load(s + x + V::lanes))));
  Tail(s + x, d + 2 * x, width - x);
}

template <class V>
void row_8(const void* from, void* to, int32_t width) {
  const uint32_t* s = static_cast<const uint32_t*>(from);
  uint8_t* d = static_cast<uint8_t*>(to);
  constexpr int32_t n = V::lanes;
  int32_t x = 0;
  for (; x + 4 * n <= width; x += 4 * n) {
    auto lo = V::narrow16(pixels_332<V>(V::load(s + x)), pixels_332<V>(V::load(s + x + n)));
    auto hi = V::narrow16(pixels_332<V>(V::load(s + x + 2 * n)), pixels_332<V>(V::load(s + x + 3 * n)));
    V::store(d + x, V::narrow8(lo, hi));
  }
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
