// Writes a console's pixels into SDL's buffers (a streaming texture or the
// window's surface) in the layout SDL takes, once per frame.
//
// The same layout is a row copy (bits that no channel covers go along; SDL
// does not show them). A 32-bit target is filled by table lookup:
// one table indexed by the whole pixel for consoles of 1 or 2 bytes, or one
// table per byte when each channel lies within one byte (8-8-8). The tables
// hold convert_general's answers, so the pixels are exactly the converter's,
// at one or a few reads per pixel. Any other pair goes through convert.
#pragma once

#include <cstdint>
#include <vector>

#include "pixel_layout.h"

namespace vtr::display {

class PixelWriter {
 public:
  PixelWriter() = default;
  PixelWriter(const PixelLayout& from, const PixelLayout& to);

  // Writes width x height pixels; rows are the pitches apart in bytes.
  void write(const void* from, int32_t from_pitch, void* to, int32_t to_pitch, int32_t width,
             int32_t height) const;

 private:
  enum class Way { copy, whole_pixel, per_byte, convert };

  void look_up(const uint8_t* from, uint32_t* to, int32_t width) const;

  PixelLayout from_, to_;
  Way way_ = Way::copy;
  std::vector<uint32_t> table_;  // whole_pixel: 2^(8 * bytes) entries; per_byte: bytes x 256
};

}  // namespace vtr::display
