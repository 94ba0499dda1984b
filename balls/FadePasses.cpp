/*
 * Asks the CPU once which fade passes it can run and hands out the first in that list as the
 * chosen one.
 */
#include "FadePasses.h"

namespace {

#if defined(__x86_64__)
// The order decides the choice: ChosenFadePass takes the front entry.
const FadePass kWithAvx2[] = {{"avx2", FadeAvx2}, {"sse2", FadeSse2}, {"serial", FadeSerial}};
const FadePass kWithoutAvx2[] = {{"sse2", FadeSse2}, {"serial", FadeSerial}};

std::span<const FadePass> Supported() {
  if (__builtin_cpu_supports("avx2")) return kWithAvx2;
  return kWithoutAvx2;
}
#else
const FadePass kPortable[] = {{"serial", FadeSerial}};

std::span<const FadePass> Supported() { return kPortable; }
#endif

}  // namespace

std::span<const FadePass> AvailableFadePasses() {
  static const std::span<const FadePass> passes = Supported();
  return passes;
}

const FadePass& ChosenFadePass() {
  // front() needs a non-empty list, which FadeSerial in each table ensures; the reference stays
  // valid because the tables are static.
  static const FadePass& chosen = AvailableFadePasses().front();
  return chosen;
}
