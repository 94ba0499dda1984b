#include "rtl/random.h"

#include <random>

namespace rtl {
namespace {

std::mt19937& Stream() {
  static std::mt19937 stream;
  return stream;
}

}  // namespace

void SetRandomSeed(std::uint32_t seed) { Stream().seed(seed); }

void Randomize() { SetRandomSeed(MillisecondOfDay(std::chrono::system_clock::now())); }

std::int32_t Random(std::int32_t n) {
  if (n <= 0) return 0;
  // Scale a 32-bit draw into [0, n) by the high half of a 64-bit product and
  // reject the few low halves that would give some results one extra way of
  // coming up (Lemire's method): every result keeps exactly
  // floor(2^32 / n) of the 2^32 draws.
  const auto range = static_cast<std::uint64_t>(n);
  const std::uint64_t reject_below = (std::uint64_t{1} << 32) % range;
  std::uint64_t product;
  do {
    product = static_cast<std::uint64_t>(Stream()()) * range;
  } while ((product & 0xFFFFFFFFu) < reject_below);
  return static_cast<std::int32_t>(product >> 32);
}

std::uint32_t MillisecondOfDay(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto since_midnight = t.time_since_epoch() % days{1};
  const auto non_negative = since_midnight < system_clock::duration::zero()
                                ? since_midnight + days{1}
                                : since_midnight;
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(non_negative).count());
}

}  // namespace rtl
