// Surfaces: blocks of pixels in memory that a program draws into and copies
// into a console.
#pragma once

#include <cstdint>

#include "buffer.h"
#include "handles.h"
#include "pixel_layout.h"

namespace vtr {

struct Surface {
  int32_t width, height;
  PixelLayout layout;  // a copy: the surface outlives its format
  Bytes pixels;        // rows packed, width * bytes apart
  int32_t locks = 0;

  int32_t pitch() const { return width * layout.bytes(); }
};

HandleTable<Surface, Kind::surface>& surfaces();

}  // namespace vtr
