// The SSE2 conversions (the x86-64 baseline: no run-time check needed).
#include <emmintrin.h>

#include "convert_rows.h"
#include "convert_simd.h"

namespace vtr::rows {
namespace {

struct Sse2 {
  using Reg = __m128i;
  static constexpr int32_t lanes = 4;
  static Reg load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void store(uint8_t* p, Reg r) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), r); }
  static Reg set(uint32_t c) { return _mm_set1_epi32(static_cast<int>(c)); }
  static Reg and_(Reg a, Reg b) { return _mm_and_si128(a, b); }
  static Reg or_(Reg a, Reg b) { return _mm_or_si128(a, b); }
  static Reg add16(Reg a, Reg b) { return _mm_add_epi16(a, b); }
  static Reg mulhi16(Reg a, Reg b) { return _mm_mulhi_epu16(a, b); }
  // The multiplier goes through an empty asm, so that the compiler keeps
  // one multiply rather than its shifts and adds for a constant, which
  // cost more here.
  static Reg mullo16(Reg a, Reg b) {
    asm("" : "+x"(b));
    return _mm_mullo_epi16(a, b);
  }
  static Reg madd16(Reg a, Reg b) { return _mm_madd_epi16(a, b); }
  template <int N> static Reg srli16(Reg a) { return _mm_srli_epi16(a, N); }
  template <int N> static Reg slli32(Reg a) { return _mm_slli_epi32(a, N); }
  // Byte 1 of each pixel of a and of b, into its low and its high lane.
  static Reg greens(Reg a, Reg b) {
    const Reg byte_1 = _mm_set1_epi32(0x0000FF00);
    return _mm_or_si128(_mm_srli_epi32(_mm_and_si128(a, byte_1), 8),
                        _mm_slli_epi32(_mm_and_si128(b, byte_1), 8));
  }
  // Byte 3 of each pixel into byte 1, the others 0.
  static Reg byte_3_to_1(Reg a) {
    return _mm_and_si128(_mm_srli_epi32(a, 16), _mm_set1_epi32(0x0000FF00));
  }
  // packs saturates signed values, and the lanes hold 0..0xFFFF: moved down
  // by 0x8000 they fit, and flipping bit 15 of the result moves them back.
  static Reg narrow16(Reg a, Reg b) {
    const Reg half = _mm_set1_epi32(0x8000);
    return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(a, half), _mm_sub_epi32(b, half)),
                         _mm_set1_epi16(static_cast<short>(0x8000)));
  }
  // Lanes below 256 pass the signed pack unchanged.
  static Reg bytes(Reg a, Reg b, Reg c, Reg d) {
    return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
  }
};

// 4 pixels -> their 12 bytes at the bottom of the register, 4 zero bytes on
// top. SSE2 has no byte shuffle: each 64-bit half first packs its two
// pixels into 6 bytes, then the upper half moves down next to the lower.
__m128i pack_24(__m128i p) {
  __m128i q = _mm_or_si128(
      _mm_and_si128(p, _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF)),
      _mm_and_si128(_mm_srli_epi64(p, 8),
                    _mm_set_epi32(0xFFFF, static_cast<int>(0xFF000000), 0xFFFF,
                                  static_cast<int>(0xFF000000))));
  return _mm_or_si128(_mm_move_epi64(q), _mm_slli_si128(_mm_srli_si128(q, 8), 6));
}

void row_24_packed(const void* from, void* to, int32_t width) {
  const uint32_t* s = static_cast<const uint32_t*>(from);
  uint8_t* d = static_cast<uint8_t*>(to);
  int32_t x = 0;
  for (; x + 16 <= width; x += 16, s += 16, d += 48) {
    __m128i c0 = pack_24(Sse2::load(s)), c1 = pack_24(Sse2::load(s + 4));
    __m128i c2 = pack_24(Sse2::load(s + 8)), c3 = pack_24(Sse2::load(s + 12));
    Sse2::store(d, _mm_or_si128(c0, _mm_slli_si128(c1, 12)));
    Sse2::store(d + 16, _mm_or_si128(_mm_srli_si128(c1, 4), _mm_slli_si128(c2, 8)));
    Sse2::store(d + 32, _mm_or_si128(_mm_srli_si128(c2, 8), _mm_slli_si128(c3, 4)));
  }
  rows::row_24(s, d, width - x);
}

}  // namespace

const RowSet kSse2 = simd::row_set<Sse2>(row_24_packed);

}  // namespace vtr::rows
