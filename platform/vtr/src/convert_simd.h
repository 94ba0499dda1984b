// The vector conversions from 0x00RRGGBB, written once over a register type
// V (SSE2 or AVX2) that supplies:
//   lanes                   pixels per register
//   load(p), set(c)         V::Reg from 32-bit pixels / every 32-bit lane = c
//   and_, or_, add16, srli16<n>, slli32<n>
//   mulhi16(a, b)           (a * b) >> 16 in unsigned 16-bit lanes
//   mullo16(a, b)           the low 16 bits of a * b in 16-bit lanes
//   madd16(a, b)            a.lo * b.lo + a.hi * b.hi into each 32-bit lane
//   narrow16(a, b)          the low 16 bits of each 32-bit lane, a then b
//   bytes(a, b, c, d)       the low byte of each 32-bit lane (each below
//                           256), a then b then c then d
//   greens(a, b)            byte 1 of each pixel of a into its low 16-bit
//                           lane, of b into its high one
//   byte_3_to_1(a)          byte 3 of each pixel into byte 1, the rest 0
//   store(p, r)             one register's bytes
// A file includes it after choosing its instruction set, with V local to
// that file.
//
// Each channel of 8 bits goes to m bits as ((v + c) * a) >> 16 and back
// to 8 bits as (n * b + d) >> 8, with the constants of convert_rows.h's
// round_trip. Blue and red share a register, one per 16-bit lane, each with
// its own constants; green shares one with the top byte, which a multiplier
// of 0 clears. A multiply-add then joins the two lanes at their places.
#pragma once

#include <cstdint>

#include "convert_rows.h"

namespace vtr::simd {
namespace {

using rows::round_trip;

// Two 16-bit constants, for the low and the high lane of each pixel.
constexpr uint32_t pair(uint32_t low, uint32_t high) { return high << 16 | low; }

// The round trip's constants of each lane; a lane of 0 bits has all 0.
template <int LowBits, int HighBits>
struct Lanes {
  static constexpr rows::RoundTrip low = round_trip(LowBits);
  static constexpr rows::RoundTrip high = HighBits ? round_trip(HighBits) : rows::RoundTrip{};
};

// The lanes of 8 bits to LowBits and HighBits; 0 high bits clear the lane.
template <class V, int LowBits, int HighBits>
typename V::Reg narrow(typename V::Reg v) {
  using L = Lanes<LowBits, HighBits>;
  return V::mulhi16(V::add16(v, V::set(pair(L::low.c, L::high.c))),
                    V::set(pair(L::low.a, L::high.a)));
}

// Lanes [blue, red] and [green, top byte] of each pixel.
template <class V>
typename V::Reg blue_red(typename V::Reg p) { return V::and_(p, V::set(0x00FF00FF)); }
template <class V>
typename V::Reg green_top(typename V::Reg p) { return V::template srli16<8>(p); }

template <class V>
typename V::Reg pixels_565(typename V::Reg p) {
  auto rb = narrow<V, 5, 5>(blue_red<V>(p));
  auto g = narrow<V, 6, 0>(green_top<V>(p));
  return V::or_(V::madd16(rb, V::set(pair(1, 1 << 11))), V::template slli32<5>(g));
}

template <class V>
typename V::Reg pixels_555(typename V::Reg p) {
  auto rb = narrow<V, 5, 5>(blue_red<V>(p));
  auto g = narrow<V, 5, 0>(green_top<V>(p));
  return V::or_(V::madd16(rb, V::set(pair(1, 1 << 10))), V::template slli32<5>(g));
}

template <class V>
typename V::Reg pixels_332(typename V::Reg p) {
  auto rb = narrow<V, 2, 3>(blue_red<V>(p));
  auto g = narrow<V, 3, 0>(green_top<V>(p));
  return V::or_(V::madd16(rb, V::set(pair(1, 1 << 5))), V::template slli32<2>(g));
}

// Narrowed lanes back to 8 bits, each value in the high byte of its lane.
template <class V, int LowBits, int HighBits>
typename V::Reg widen(typename V::Reg n) {
  using L = Lanes<LowBits, HighBits>;
  return V::add16(V::mullo16(n, V::set(pair(L::low.b, L::high.b))),
                  V::set(pair(L::low.d, L::high.d)));
}

// Lanes [blue, red] of p through their widths, back to 8 bits each, in the
// low byte of its lane: where they lie in x-8-8-8.
template <class V, rows::Widths W>
typename V::Reg blue_red_through(typename V::Reg p) {
  constexpr int r = rows::red_bits(W), b = rows::blue_bits(W);
  return V::template srli16<8>(widen<V, b, r>(narrow<V, b, r>(blue_red<V>(p))));
}

// What a display in layout S shows of two registers of pixels, a and b,
// that went through a console of widths W. The greens of both share one
// register, a's in the low lanes and b's in the high ones, so that no
// multiply works on the top bytes.
template <class V, rows::Widths W, rows::Shown S>
void pixels_through(typename V::Reg& a, typename V::Reg& b) {
  constexpr int g = rows::green_bits(W);
  const auto shown = widen<V, g, g>(narrow<V, g, g>(V::greens(a, b)));
  a = V::or_(blue_red_through<V, W>(a), V::and_(shown, V::set(0x0000FF00)));
  b = V::or_(blue_red_through<V, W>(b), V::byte_3_to_1(shown));
  if constexpr (S == rows::argb) {
    a = V::or_(a, V::set(0xFF000000));
    b = V::or_(b, V::set(0xFF000000));
  }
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

template <class V, typename V::Reg (*Pixels)(typename V::Reg), RowConverter Tail>
void row_32(const void* from, void* to, int32_t width) {
  const uint32_t* s = static_cast<const uint32_t*>(from);
  uint8_t* d = static_cast<uint8_t*>(to);
  constexpr int32_t n = V::lanes;
  int32_t x = 0;
  for (; x + 2 * n <= width; x += 2 * n) {
    auto a = Pixels(V::load(s + x)), b = Pixels(V::load(s + x + n));
    V::store(d + 4 * x, a);
    V::store(d + 4 * (x + n), b);
  }
  Tail(s + x, d + 4 * x, width - x);
}

template <class V>
typename V::Reg pixels_888(typename V::Reg p) { return V::and_(p, V::set(0x00FFFFFF)); }

template <class V, rows::Widths W, rows::Shown S>
void row_through(const void* from, void* to, int32_t width) {
  const uint32_t* s = static_cast<const uint32_t*>(from);
  uint8_t* d = static_cast<uint8_t*>(to);
  constexpr int32_t n = V::lanes;
  int32_t x = 0;
  for (; x + 2 * n <= width; x += 2 * n) {
    auto a = V::load(s + x), b = V::load(s + x + n);
    pixels_through<V, W, S>(a, b);
    V::store(d + 4 * x, a);
    V::store(d + 4 * (x + n), b);
  }
  rows::kPortable.through[W][S](s + x, d + 4 * x, width - x);
}

template <class V>
struct Through {
  template <rows::Widths W, rows::Shown S>
  struct Row {
    static constexpr RowConverter pass = row_through<V, W, S>;
  };
};

template <class V>
constexpr rows::RowSet row_set(RowConverter to24) {
  rows::RowSet set{row_32<V, pixels_888<V>, rows::row_32>,
                   to24,
                   row_16<V, pixels_565<V>, rows::row_16>,
                   row_16<V, pixels_555<V>, rows::row_15>,
                   row_8<V>,
                   {}};
  rows::set_through<Through<V>::template Row>(set);
  return set;
}

}  // namespace
}  // namespace vtr::simd
