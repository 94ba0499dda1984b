// The AVX2 conversions, used only when the CPU reports AVX2 at run time.
// Everything shared is included before the instruction set is switched on,
// so that no inline routine of a header is compiled for AVX2 here and then
// picked by the linker for callers on CPUs without it.
#include <immintrin.h>

#include "convert_rows.h"

// Every function from here to the end is built for AVX2: clang takes the
// target as an attribute on each function declared in the region, gcc as an
// option of the region; both leave the code included above as it was.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "convert_simd.h"

namespace vtr::rows {
namespace {

struct Avx2 {
  using Reg = __m256i;
  static constexpr int32_t lanes = 8;
  static Reg load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void store(uint8_t* p, Reg r) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), r); }
  static Reg set(uint32_t c) { return _mm256_set1_epi32(static_cast<int>(c)); }
  static Reg and_(Reg a, Reg b) { return _mm256_and_si256(a, b); }
  static Reg or_(Reg a, Reg b) { return _mm256_or_si256(a, b); }
  static Reg add16(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
  static Reg mulhi16(Reg a, Reg b) { return _mm256_mulhi_epu16(a, b); }
  // The multiplier goes through an empty asm, so that the compiler keeps
  // one multiply rather than its shifts and adds for a constant, which
  // cost more here.
  static Reg mullo16(Reg a, Reg b) {
    asm("" : "+x"(b));
    return _mm256_mullo_epi16(a, b);
  }
  static Reg madd16(Reg a, Reg b) { return _mm256_madd_epi16(a, b); }
  template <int N> static Reg srli16(Reg a) { return _mm256_srli_epi16(a, N); }
  template <int N> static Reg slli32(Reg a) { return _mm256_slli_epi32(a, N); }
  // Byte 1 of each pixel of a and of b, into its low and its high lane.
  static Reg greens(Reg a, Reg b) {
    return _mm256_or_si256(_mm256_shuffle_epi8(a, in_pixels(1, -1, -1, -1)),
                           _mm256_shuffle_epi8(b, in_pixels(-1, -1, 1, -1)));
  }
  // Byte 3 of each pixel into byte 1, the others 0.
  static Reg byte_3_to_1(Reg a) { return _mm256_shuffle_epi8(a, in_pixels(-1, 3, -1, -1)); }
  // A byte shuffle that gives each pixel bytes b0..b3 of itself (-1: 0).
  static Reg in_pixels(int b0, int b1, int b2, int b3) {
    alignas(32) int8_t index[32];
    for (int i = 0; i < 32; ++i) {
      const int b = (i % 4 == 0 ? b0 : i % 4 == 1 ? b1 : i % 4 == 2 ? b2 : b3);
      index[i] = static_cast<int8_t>(b < 0 ? -1 : (i % 16) / 4 * 4 + b);
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(index));
  }
  // The packs work within each 128-bit half; the permute puts the four
  // 64-bit pieces back in pixel order. Lanes hold 0..0xFFFF, which the
  // unsigned pack keeps whole.
  static Reg narrow16(Reg a, Reg b) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
  }
  // Both packs stay within the 128-bit halves, which leaves the 32-bit
  // groups of four pixels in the order 0 2 4 6 1 3 5 7; one permute across
  // the halves puts them back.
  static Reg bytes(Reg a, Reg b, Reg c, Reg d) {
    const Reg packed = _mm256_packus_epi16(_mm256_packus_epi32(a, b), _mm256_packus_epi32(c, d));
    return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  }
};

// 8 pixels -> 24 bytes: each 128-bit half drops its pixels' top bytes, then
// the halves' 12 bytes are joined. A store writes 32 bytes, the last 8 of
// which the next round overwrites, so the loop stops while 32 bytes of the
// row are still ahead.
void row_24_packed(const void* from, void* to, int32_t width) {
  const uint32_t* s = static_cast<const uint32_t*>(from);
  uint8_t* d = static_cast<uint8_t*>(to);
  const __m256i drop = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                        0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  int32_t x = 0;
  for (; x + 11 <= width; x += 8, s += 8, d += 24)
    Avx2::store(d, _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(Avx2::load(s), drop), join));
  rows::row_24(s, d, width - x);
}

}  // namespace

const RowSet kAvx2 = simd::row_set<Avx2>(row_24_packed);

}  // namespace vtr::rows

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
