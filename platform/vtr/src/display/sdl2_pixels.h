// Writes a console's pixels into SDL's buffers (a streaming texture or the
// window's surface) in the layout SDL takes, once per frame.
//
// The same layout is a row copy (bits that no channel covers go along; SDL
// does not show them). A 32-bit target is filled by table lookup:
// one table indexed by the whole pixel for consoles of 1 or 2 bytes, or one
// table per byte when each channel lies within one byte (8-8-8). The tables
// hold convert_general's answers, so the pixels are exactly the converter's,
// at one or a few reads per pixel. Any other pair goes through convert.
//
// A writer also takes the program's 0x00RRGGBB pixels straight, where
// convert has a pass through the console's layout into the target's: the
// target then gets in one pass what converting into the console's layout
// and that into the target's gives, and the console's own frame is skipped.
#pragma once

#include <cstdint>
#include <vector>

#include "convert.h"
#include "pixel_layout.h"

namespace vtr::display {

class PixelWriter {
 public:
  PixelWriter() = default;
  PixelWriter(const PixelLayout& from, const PixelLayout& to);

  // True when write takes pixels of layout source: the console's (from),
  // or 0x00RRGGBB where a pass through the console's layout exists.
  bool takes(const PixelLayout& source) const;

  // Writes width x height pixels of the console's layout; rows are the
  // pitches apart in bytes.
  void write(const void* from, int32_t from_pitch, void* to, int32_t to_pitch, int32_t width,
             int32_t height) const;
  // The same from pixels of layout source, which the writer takes: shows
  // them as they would be once converted to the console's layout.
  void write(const PixelLayout& source, const void* from, int32_t from_pitch, void* to,
             int32_t to_pitch, int32_t width, int32_t height) const;

 private:
  enum class Way { copy, whole_pixel, per_byte, convert };

  void look_up(const uint8_t* from, uint32_t* to, int32_t width) const;

  PixelLayout from_, to_;
  Way way_ = Way::copy;
  std::vector<uint32_t> table_;  // whole_pixel: 2^(8 * bytes) entries; per_byte: bytes x 256
  RowConverter through_ = nullptr;  // 0x00RRGGBB through from_ into to_, in one pass
};

}  // namespace vtr::display
