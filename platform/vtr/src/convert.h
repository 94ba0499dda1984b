// Pixel conversion between direct layouts, for the core's surface copy and
// for any backend that must turn a frame into the layout its display takes.
//
// Channel scaling: each channel is scaled to the nearest value of the
// target's width, v' = round(v * (2^m - 1) / (2^n - 1)); the divisor is odd,
// so there is never a tie. Widening thus equals bit replication (5 bits
// 0x1F -> 0xFF, 0x10 -> 0x84) and narrowing rounds (8 bits 0x84 -> 5 bits
// 0x10); a round trip through a wider layout gives the value back.
// A channel the source lacks (only alpha may be absent) becomes all ones;
// bits of the target that no channel covers are 0.
//
// Pixels are little endian in memory: 1, 2, 3 or 4 bytes each.
#pragma once

#include <cstdint>

#include "pixel_layout.h"

namespace vtr {

struct ConstImage {
  const void* pixels;
  int32_t pitch;  // bytes from one row to the next
  PixelLayout layout;
};

struct Image {
  void* pixels;
  int32_t pitch;
  PixelLayout layout;
};

// Converts the top-left width x height pixels of from into to, by the
// fastest routine this CPU has for the pair of layouts.
void convert(const ConstImage& from, const Image& to, int32_t width, int32_t height);

// The plain routine that defines the result: one pixel, one channel at a
// time. convert gives exactly what this gives.
void convert_general(const ConstImage& from, const Image& to, int32_t width, int32_t height);

// Instruction sets the fast routines are written for.
enum class Isa { portable, sse2, avx2 };

const char* isa_name(Isa isa);
bool isa_available(Isa isa);   // this CPU runs it
Isa best_isa();                // what convert uses

// Converts one row of width pixels.
using RowConverter = void (*)(const void* from, void* to, int32_t width);

// The fast row routine of isa for the pair, or nullptr when it has none or
// the CPU lacks isa. Fast routines exist from kXrgb8888 to the standard
// layouts of 32 (the same), 24, 16, 15 and 8 bits.
RowConverter fast_row(const PixelLayout& from, const PixelLayout& to, Isa isa);

}  // namespace vtr
