// Pixel formats: validation of a direct layout, the standard layout of each
// bit depth, and the table of format handles.
#pragma once

#include <cstdint>
#include <string>

#include "handles.h"
#include "pixel_layout.h"

namespace vtr {

struct Format {
  PixelLayout layout;
  bool console_owned = false;  // a mode's format: its console destroys it
};

HandleTable<Format, Kind::format>& formats();

// True for 8, 15, 16, 24 and 32.
bool standard_bits(int32_t bits);

// The standard layout of those bits: 3-3-2, 5-5-5, 5-6-5, 8-8-8, x-8-8-8.
PixelLayout standard_layout(int32_t bits);

// True when layout is a valid direct format; otherwise why says which
// argument is wrong and how ("green mask 0x00000F0F: not one run of bits").
bool valid_layout(const PixelLayout& layout, std::string& why);

}  // namespace vtr
