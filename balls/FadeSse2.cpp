// The vector fade on SSE2, which every x86-64 CPU has.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "FadeVector.h"

namespace {

// Four pixels per register: one pixel of each of four segments once
// transposed.
struct Sse2 {
  using Vec = __m128i;
  static constexpr int kSegments = 4;
  // A blend of bytes takes three instructions here, a second load of the
  // pixels below only one.
  static constexpr bool kTopByteInQ = false;

  static Vec Load(const std::uint32_t* at, std::ptrdiff_t) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  static void Store(std::uint32_t* at, std::ptrdiff_t, Vec v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); }
  static Vec Splat8(std::uint8_t value) { return _mm_set1_epi8(static_cast<char>(value)); }
  static Vec AndNot(Vec a, Vec b) { return _mm_andnot_si128(a, b); }  // ~a & b
  static Vec Xor(Vec a, Vec b) { return _mm_xor_si128(a, b); }
  static Vec Add8(Vec a, Vec b) { return _mm_add_epi8(a, b); }
  static Vec Avg8(Vec a, Vec b) { return _mm_avg_epu8(a, b); }  // (a + b + 1) / 2
  static Vec SubSat8(Vec a, Vec b) { return _mm_subs_epu8(a, b); }
  static Vec Lo32(Vec a, Vec b) { return _mm_unpacklo_epi32(a, b); }
  static Vec Hi32(Vec a, Vec b) { return _mm_unpackhi_epi32(a, b); }
  static Vec Lo64(Vec a, Vec b) { return _mm_unpacklo_epi64(a, b); }
  static Vec Hi64(Vec a, Vec b) { return _mm_unpackhi_epi64(a, b); }
  // Bytes 0 to 2 of v, byte 3 of below.
  static Vec WithTopByte(Vec v, Vec below) {
    return _mm_or_si128(_mm_and_si128(v, _mm_set1_epi32(0x00FFFFFF)),
                        _mm_and_si128(below, _mm_set1_epi32(static_cast<int>(0xFF000000u))));
  }
  static Vec WithFirstPixel(Vec v, std::uint32_t pixel) {
    const Vec first = _mm_cvtsi32_si128(static_cast<int>(pixel));
    return _mm_castps_si128(_mm_move_ss(_mm_castsi128_ps(v), _mm_castsi128_ps(first)));
  }
  // Whether a and b agree in bytes 0 to 2 of every pixel but the first.
  static bool SameBytes012(Vec a, Vec b) {
    const int ignored = 0x888F;
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)) | ignored) == 0xFFFF;
  }
};

}  // namespace

void FadeSse2(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size) {
  FadeVectorPass<Sse2>(pixels, width, size);
}
