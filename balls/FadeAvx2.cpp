// The vector fade on AVX2. Only the code below the target switch is compiled
// for AVX2, and FadeAvx2 is called only once the CPU has said that it has it.
// Every header with code of its own is included before the switch, so that
// no inline function shared with other files is built for AVX2 here and then
// picked by the linker for callers on any CPU.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "FadePasses.h"

// Every function from here to the end is built for AVX2: clang takes the
// target as an attribute on each function declared in the region, gcc as an
// option of the region; both leave the code included above as it was.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "FadeVector.h"

namespace {

// Eight pixels per register, four of one segment in the lower half and four
// of another in the upper half: one pixel of each of eight segments once
// transposed.
struct Avx2 {
  using Vec = __m256i;
  static constexpr int kSegments = 8;
  // A blend of bytes is one instruction here: byte 3 of the pixel below
  // rides in the term q instead of being loaded again.
  static constexpr bool kTopByteInQ = true;

  // Two 128-bit broadcasts and a blend: the loads go to the load ports
  // instead of the one shuffle port an insert takes.
  static Vec Load(const std::uint32_t* at, std::ptrdiff_t far) {
    const Vec low = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    const Vec high = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + far)));
    return _mm256_blend_epi32(low, high, 0xF0);
  }
  static void Store(std::uint32_t* at, std::ptrdiff_t far, Vec v) {
    _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(at + far), reinterpret_cast<__m128i*>(at), v);
  }
  static Vec Splat8(std::uint8_t value) { return _mm256_set1_epi8(static_cast<char>(value)); }
  static Vec AndNot(Vec a, Vec b) { return _mm256_andnot_si256(a, b); }  // ~a & b
  static Vec Xor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
  static Vec Add8(Vec a, Vec b) { return _mm256_add_epi8(a, b); }
  static Vec Avg8(Vec a, Vec b) { return _mm256_avg_epu8(a, b); }  // (a + b + 1) / 2
  static Vec SubSat8(Vec a, Vec b) { return _mm256_subs_epu8(a, b); }
  static Vec Lo32(Vec a, Vec b) { return _mm256_unpacklo_epi32(a, b); }
  static Vec Hi32(Vec a, Vec b) { return _mm256_unpackhi_epi32(a, b); }
  static Vec Lo64(Vec a, Vec b) { return _mm256_unpacklo_epi64(a, b); }
  static Vec Hi64(Vec a, Vec b) { return _mm256_unpackhi_epi64(a, b); }
  // Bytes 0 to 2 of v, byte 3 of below.
  static Vec WithTopByte(Vec v, Vec below) {
    return _mm256_blendv_epi8(v, below, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
  }
  static Vec WithFirstPixel(Vec v, std::uint32_t pixel) {
    return _mm256_blend_epi32(v, _mm256_castsi128_si256(_mm_cvtsi32_si128(static_cast<int>(pixel))), 0x01);
  }
  // Whether a and b agree in bytes 0 to 2 of every pixel but the first.
  static bool SameBytes012(Vec a, Vec b) {
    const unsigned ignored = 0x8888888Fu;
    return (static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, b))) | ignored) == 0xFFFFFFFFu;
  }
};

}  // namespace

void FadeAvx2(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size) {
  // Rows too short for eight segments go four segments at a time.
  if (width < Avx2::kSegments * kMinSegment) return FadeSse2(pixels, width, size);
  FadeVectorPass<Avx2>(pixels, width, size);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
