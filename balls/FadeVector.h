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
// above is a faded value (at most 254) in every row but the first, whose
// pixels above are row 0's own: that row goes this way only when none of
// their bytes is 255.
//
// Chains run side by side. A row is cut into equal segments, one per pixel
// lane of a register; the pixels of each segment are transposed into lanes.
// A segment's first left neighbour is known only when the segment before it
// is done, but the step is monotone and shrinks any range of left values
// about four times: each lane first runs the last steps of the segment
// before its own twice, from 0 and from 255 (8 steps, then 16 and 64 where
// fewer are not enough; 8 meet in about 99% of the segments of a random
// frame, 64 in about 99.9% of those of a random frame faded 30 times). Where
// the two runs meet in every lane, they meet at the exact value, whatever
// the true start; where they do not (a flat area where s is 3 modulo 4 keeps
// two adjacent starts apart forever), the row is done one pixel at a time.
//
// The including file sets the instruction set and defines the register type
// V (see FadeSse2.cpp); this header must therefore not pull in code of its
// own beyond the types below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FadePasses.h"

namespace {

// Steps each lane runs ahead of its segment, from both extremes: a short
// warm-up, which meets in most rows, a long one for the rows where it does
// not, and a longer one still for smooth pictures, where 16 steps often do
// not meet but 64 nearly always do, when the segments are long enough.
constexpr std::ptrdiff_t kShortWarmUp = 8;
constexpr std::ptrdiff_t kLongWarmUp = 16;
constexpr std::ptrdiff_t kLongestWarmUp = 64;
// Pixels of one segment in one load, and loads in one transpose.
constexpr std::ptrdiff_t kChunk = 4;
// Segments shorter than this spend too much of their time warming up.
constexpr std::ptrdiff_t kMinSegment = 2 * kLongWarmUp;

// The helpers of the row loop are always inlined so that their registers
// stay registers; left to itself the compiler makes calls of some.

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

// The chain terms p and q of kChunk pixels of each segment of a register,
// by step: load i starts at at[i] (and at at[i] + far[i] for the upper half
// of a wider register). Where V::kTopByteInQ, q carries byte 3 of the pixel
// below, the byte the faded pixel takes.
template <class V>
[[gnu::always_inline]] inline void TermsByStep(const std::uint32_t* const at[kChunk], const std::ptrdiff_t far[kChunk],
                                               std::ptrdiff_t width, typename V::Vec p[kChunk],
                                               typename V::Vec q[kChunk]) {
#pragma GCC unroll 4
  for (int i = 0; i < kChunk; ++i) {
    const auto above = V::Load(at[i] - width, far[i]);
    const auto right = V::Load(at[i] + 1, far[i]);
    const auto below = V::Load(at[i] + width, far[i]);
    const auto even = V::AndNot(V::Xor(right, below), V::Splat8(1));  // 1 - (right + below) % 2
    p[i] = V::Add8(above, even);
    q[i] = V::Avg8(right, below);
    if constexpr (V::kTopByteInQ) q[i] = V::WithTopByte(q[i], below);
  }
  Transpose<V>(p);
  Transpose<V>(q);
}

// One step of every lane's chain from the left values v.
template <class V>
[[gnu::always_inline]] inline typename V::Vec Step(typename V::Vec v, typename V::Vec p, typename V::Vec q) {
  return V::SubSat8(V::Avg8(V::Avg8(v, p), q), V::Splat8(2));
}

// The first left value of every lane, exact once the warm-up of Steps steps
// from 0 and from 255 has met in bytes 0 to 2 of every lane; false when it
// has not.
template <class V, std::ptrdiff_t Steps>
[[gnu::always_inline]] inline bool WarmUp(const std::uint32_t* row, std::ptrdiff_t width, std::ptrdiff_t segment,
                                          std::ptrdiff_t far, typename V::Vec& start) {
  using Vec = typename V::Vec;
  Vec low = V::Splat8(0);
  Vec high = V::Splat8(0xFF);
#pragma GCC unroll 4
  for (std::ptrdiff_t j = 0; j < Steps; j += kChunk) {
    const std::uint32_t* at[kChunk];
    std::ptrdiff_t fars[kChunk];
#pragma GCC unroll 4
    for (int i = 0; i < kChunk; ++i) {
      at[i] = row + i * segment - Steps + j;
      fars[i] = far;
    }
    // Segment 0 has nothing before it in the row: its lane reads the row's
    // first pixels and is then given the true left neighbour.
    at[0] = row + j;
    fars[0] = far - Steps;
    Vec p[kChunk], q[kChunk];
    TermsByStep<V>(at, fars, width, p, q);
#pragma GCC unroll 4
    for (int k = 0; k < kChunk; ++k) {
      low = Step<V>(low, p[k], q[k]);
      high = Step<V>(high, p[k], q[k]);
    }
  }
  if (!V::SameBytes012(low, high)) return false;
  start = V::WithFirstPixel(low, row[-1]);
  return true;
}

// Fades kChunk pixels of each segment, at[i][0..3] for load i, into faded
// (in the layout of the loads), running the chains on from v.
template <class V>
[[gnu::always_inline]] inline void FadeChunk(const std::uint32_t* const at[kChunk], const std::ptrdiff_t far[kChunk],
                                             std::ptrdiff_t width, typename V::Vec& v,
                                             typename V::Vec faded[kChunk]) {
  typename V::Vec q[kChunk];
  TermsByStep<V>(at, far, width, faded, q);
#pragma GCC unroll 4
  for (int k = 0; k < kChunk; ++k) {
    v = Step<V>(v, faded[k], q[k]);
    faded[k] = V::kTopByteInQ ? V::WithTopByte(v, q[k]) : v;
  }
  Transpose<V>(faded);
  if constexpr (!V::kTopByteInQ) {
#pragma GCC unroll 4
    for (int i = 0; i < kChunk; ++i) faded[i] = V::WithTopByte(faded[i], V::Load(at[i] + width, far[i]));
  }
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
  Vec v;
  if (!WarmUp<V, kShortWarmUp>(row, width, segment, far, v) && !WarmUp<V, kLongWarmUp>(row, width, segment, far, v) &&
      !(segment >= kLongestWarmUp && WarmUp<V, kLongestWarmUp>(row, width, segment, far, v)))
    return false;

  const std::ptrdiff_t fars[kChunk] = {far, far, far, far};
  std::uint32_t* at[kChunk];
#pragma GCC unroll 4
  for (int i = 0; i < kChunk; ++i) at[i] = row + i * segment;
  // The first chunk of each segment holds the right neighbour of the
  // segment before it: it is kept aside until the whole row is done.
  Vec heads[kChunk];
  FadeChunk<V>(at, fars, width, v, heads);
  for (std::ptrdiff_t j = kChunk; j < segment; j += kChunk) {
#pragma GCC unroll 4
    for (int i = 0; i < kChunk; ++i) at[i] += kChunk;
    Vec faded[kChunk];
    FadeChunk<V>(at, fars, width, v, faded);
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
  // The term p of the first faded row adds to bytes of row 0, which the pass
  // never fades: it fits in a byte unless one of them is 255.
  const bool firstRowFits = !AnyByte255(pixels, width);
  // Row by row; the last may be cut short when size is not a whole number
  // of rows. A first row that does not fit, and what the segments leave at a
  // row's end, are done pixel by pixel.
  for (std::ptrdiff_t begin = width; begin < end; begin += width) {
    const std::ptrdiff_t length = end - begin < width ? end - begin : width;
    const bool fits = begin != width || firstRowFits;
    const std::ptrdiff_t done = fits ? FadeSegmentsThatFit<V>(pixels + begin, width, length) : 0;
    if (done < length) FadeSpanSerial(pixels, width, begin + done, begin + length);
  }
}

}  // namespace
