// Pixel conversion between direct layouts, for the core's surface copy and
// for any backend that must turn a frame into the layout its display takes.
//
// Channel scaling: a channel of n bits with value v becomes the nearest
// value of the target's m bits, both ways (narrowing and widening),
//   v' = round(v * (2^m - 1) / (2^n - 1))
//      = (2 * v * (2^m - 1) + 2^n - 1) / (2 * (2^n - 1))   in integers;
// 2^n - 1 is odd, so there is never a tie. So 8 bits 0x84 -> 5 bits 0x10,
// and 5 bits 0x10 -> 0x84, 0x1F -> 0xFF. Widening is not bit replication:
// 5 bits 7 become 58 (7 * 255 / 31 = 57.58), where replication
// (v << 3 | v >> 2) gives 57. A round trip through a wider layout gives the
// value back.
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

// The fast row routine of isa that gives in one pass what converting from
// into through and then through into to gives: what a display in layout to
// shows of a console in layout through, written straight from pixels in
// layout from. nullptr when it has none or the CPU lacks isa. Fast routines
// exist from kXrgb8888 through any layout whose red, green and blue are as
// wide as the standard 3-3-2, 5-5-5, 5-6-5 or 8-8-8 (wherever they lie,
// alpha or not) into x-8-8-8 or a-8-8-8 (alpha 0xFF), and, when through and
// to are the same, as fast_row has them.
RowConverter fast_row_through(const PixelLayout& from, const PixelLayout& through,
                              const PixelLayout& to, Isa isa);

}  // namespace vtr
