// The fade pass on vector registers, written once for any register width.
//
// Per byte the pass is v = max(floor((left + s) / 4) - 1, 0), where s is the
// sum of above, right and below and left is the new value just made; the
// only serial dependency runs through left. Two facts make it fast.
//
// The step fits in bytes. With q = ceil((right + below) / 2) and
// p = above + 1 - (right + below) % 2, p + 2q = s + 1, and by the nested
// rounding-up averages ceil((ceil((left + p) / 2) + q) / 2) =
// floor((left + s + 4) / 4), one more than floor((left + s) / 4). So a step
// is v = avg(avg(left, p), q) - 2, saturating at 0: three byte operations,
// with p and q made for many pixels at once. p stays within a byte because
// above is a faded value (at most 254) in every row but the first, which is
// therefore done one pixel at a time.
//
// Chains run side by side. A row is cut into equal segments, one per pixel
// lane of a register; the pixels of each segment are transposed into lanes.
// A segment's first left neighbour is known only when the segment before it
// is done, but the step is monotone and shrinks any range of left values
// about four times: each lane first runs the last steps of the segment
// before its own twice, from 0 and from 255. Where the two runs meet in
// every lane, they meet at the exact value, whatever the true start; where
// they do not (a flat area where s is 3 modulo 4 keeps two adjacent starts
// apart forever), the row is done one pixel at a time.
//
// The including file sets the instruction set and defines the register type
// V (see FadeSse2.cpp); this header must therefore not pull in code of its
// own beyond the types below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FadePasses.h"

namespace {

// Steps each lane runs ahead of its segment, from both extremes.
constexpr std::ptrdiff_t kWarmUp = 16;
// Pixels of one segment in one load, and loads in one transpose.
constexpr std::ptrdiff_t kChunk = 4;
// Segments shorter than this spend too much of their time warming up.
constexpr std::ptrdiff_t kMinSegment = 2 * kWarmUp;

// The helpers of the row loop are always inlined so that their registers
// stay registers; left to itself the compiler makes calls of some.

// The chain terms p and q of kChunk pixels of a segment (and of the segment
// kChunk further on in the upper half of a wider register).
template <class V>
struct Terms {
  typename V::Vec p, q;
};

template <class V>
[[gnu::always_inline]] inline Terms<V> ChainTerms(const std::uint32_t* at, std::ptrdiff_t width, std::ptrdiff_t far) {
  const auto above = V::Load(at - width, far);
  const auto right = V::Load(at + 1, far);
  const auto below = V::Load(at + width, far);
  const auto even = V::AndNot(V::Xor(right, below), V::Splat8(1));  // 1 - (right + below) % 2
  return {V::Add8(above, even), V::Avg8(right, below)};
}

// Transposes 4 x 4 pixels in each 128-bit half: pixel k of register i
// becomes pixel i of register k.
template <class V>
[[gnu::always_inline]] inline void Transpose(typename V::Vec r[kChunk]) {
  const auto t0 = V::Lo32(r[0], r[1]), t1 = V::Hi32(r[0], r[1]);
  const auto t2 = V::Lo32(r[2], r[3]), t3 = V::Hi32(r[2], r[3]);
  r[0] = V::Lo64(t0, t2);
  r[1] = V::Hi64(t0, t2);
  r[2] = V::Lo64(t1, t3);
  r[3] = V::Hi64(t1, t3);
}

// Runs every lane's chain through kChunk steps from the left values v; p
// and q hold the terms by step, and p is left holding the results. Returns
// the last.
template <class V>
[[gnu::always_inline]] inline typename V::Vec RunChains(typename V::Vec v, typename V::Vec p[kChunk],
                                                        const typename V::Vec q[kChunk]) {
  const auto two = V::Splat8(2);
#pragma GCC unroll 4
  for (std::ptrdiff_t k = 0; k < kChunk; ++k) v = p[k] = V::SubSat8(V::Avg8(V::Avg8(v, p[k]), q[k]), two);
  return v;
}

// The terms of kChunk pixels of each segment of a register, by step: load i
// starts at at[i] (and at at[i] + far[i] for the upper half).
template <class V>
[[gnu::always_inline]] inline void TermsByStep(const std::uint32_t* const at[kChunk], const std::ptrdiff_t far[kChunk],
                                               std::ptrdiff_t width, typename V::Vec p[kChunk],
                                               typename V::Vec q[kChunk]) {
#pragma GCC unroll 4
  for (int i = 0; i < kChunk; ++i) {
    const Terms<V> t = ChainTerms<V>(at[i], width, far[i]);
    p[i] = t.p;
    q[i] = t.q;
  }
  Transpose<V>(p);
  Transpose<V>(q);
}

// A faded pixel from its result, with byte 3 of the pixel below.
template <class V>
[[gnu::always_inline]] inline typename V::Vec Faded(typename V::Vec v, const std::uint32_t* at, std::ptrdiff_t width,
                                                    std::ptrdiff_t far) {
  return V::WithTopByte(v, V::Load(at + width, far));
}

// Fades one row of V::kSegments segments of segment pixels each, starting
// at row (row[-1] is its final left neighbour). Writes nothing and returns
// false when the chains do not meet during the warm-up.
template <class V>
bool FadeSegments(std::uint32_t* row, std::ptrdiff_t width, std::ptrdiff_t segment) {
  using Vec = typename V::Vec;
  // Load i takes segment i and, in the upper half of a wider register, the
  // segment kChunk further on.
  const std::ptrdiff_t far = kChunk * segment;

  Vec low = V::Splat8(0);
  Vec high = V::Splat8(0xFF);
#pragma GCC unroll 4
  for (std::ptrdiff_t j = 0; j < kWarmUp; j += kChunk) {
    const std::uint32_t* at[kChunk];
    std::ptrdiff_t fars[kChunk];
#pragma GCC unroll 4
    for (int i = 0; i < kChunk; ++i) {
      at[i] = row + i * segment - kWarmUp + j;
      fars[i] = far;
    }
    // Segment 0 has nothing before it in the row: its lane reads the row's
    // first pixels and is then given the true left neighbour.
    at[0] = row + j;
    fars[0] = far - kWarmUp;
    Vec p[kChunk], q[kChunk];
    TermsByStep<V>(at, fars, width, p, q);
    Vec copy[kChunk] = {p[0], p[1], p[2], p[3]};
    low = RunChains<V>(low, p, q);
    high = RunChains<V>(high, copy, q);
  }
  if (!V::SameBytes012(low, high)) return false;
  Vec v = V::WithFirstPixel(low, row[-1]);

  // Fades pixels at[i][0..3] of each segment into faded[0..3].
  const std::ptrdiff_t fars[kChunk] = {far, far, far, far};
  auto fadeChunk = [&](const std::uint32_t* const at[kChunk], Vec faded[kChunk]) __attribute__((always_inline)) {
    Vec q[kChunk];
    TermsByStep<V>(at, fars, width, faded, q);
    v = RunChains<V>(v, faded, q);
    Transpose<V>(faded);
#pragma GCC unroll 4
    for (int i = 0; i < kChunk; ++i) faded[i] = Faded<V>(faded[i], at[i], width, far);
  };
  std::uint32_t* at[kChunk];
#pragma GCC unroll 4
  for (int i = 0; i < kChunk; ++i) at[i] = row + i * segment;
  // The first chunk of each segment holds the right neighbour of the
  // segment before it: it is kept aside until the whole row is done.
  Vec heads[kChunk];
  fadeChunk(at, heads);
  for (std::ptrdiff_t j = kChunk; j < segment; j += kChunk) {
#pragma GCC unroll 4
    for (int i = 0; i < kChunk; ++i) at[i] += kChunk;
    Vec faded[kChunk];
    fadeChunk(at, faded);
#pragma GCC unroll 4
    for (int i = 0; i < kChunk; ++i) V::Store(at[i], far, faded[i]);
  }
#pragma GCC unroll 4
  for (int i = 0; i < kChunk; ++i) V::Store(row + i * segment, far, heads[i]);
  return true;
}

// Fades the first pixels of a row of length pixels in equal segments, if
// they are long enough; returns how many it faded (0 when the chains did not
// meet).
template <class V>
std::ptrdiff_t FadeSegmentsThatFit(std::uint32_t* row, std::ptrdiff_t width, std::ptrdiff_t length) {
  const std::ptrdiff_t segment = length / V::kSegments / kChunk * kChunk;
  if (segment < kMinSegment || !FadeSegments<V>(row, width, segment)) return 0;
  return V::kSegments * segment;
}

template <class V>
void FadeVectorPass(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size) {
  const std::ptrdiff_t end = size - width;
  // Row by row; the last may be cut short when size is not a whole number
  // of rows. The first row, whose pixels above are not faded ones, and what
  // the segments leave at a row's end are done pixel by pixel.
  for (std::ptrdiff_t begin = width; begin < end; begin += width) {
    const std::ptrdiff_t length = end - begin < width ? end - begin : width;
    const std::ptrdiff_t done = begin == width ? 0 : FadeSegmentsThatFit<V>(pixels + begin, width, length);
    if (done < length) FadeSpanSerial(pixels, width, begin + done, begin + length);
  }
}

}  // namespace
