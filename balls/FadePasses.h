// The implementations of the fade pass. All give the same frame, bit for bit;
// they differ only in the instructions they need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Fades elements width to size - width - 1 of pixels in place, in the order
// and with the result of the plain one-element-at-a-time pass.
// Requires width >= 1 and size - width > width.
using FadePassFunction = void (*)(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size);

struct FadePass {
  const char* name;
  FadePassFunction run;
};

// The passes this CPU can run, the fastest first.
std::span<const FadePass> AvailableFadePasses();

// The fastest of them, chosen once.
const FadePass& ChosenFadePass();

// The plain pass, one element after the other, for any CPU.
void FadeSerial(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size);

// The plain pass over elements begin to end - 1 only; the vector passes use
// it for what they cannot split. Requires width <= begin < end <= size - width.
void FadeSpanSerial(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t begin, std::ptrdiff_t end);

// Whether any of bytes 0 to 2 of pixels[0..count - 1] is 255.
bool AnyByte255(const std::uint32_t* pixels, std::ptrdiff_t count);

#if defined(__x86_64__)
void FadeSse2(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size);
void FadeAvx2(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t size);
#endif
