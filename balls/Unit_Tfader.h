// The in-place fade: every pixel between the first and the last row becomes
// the average of its four neighbours less one, byte by byte, so that what
// moves leaves trails that smear and sink to black.
#pragma once

#include <cstdint>

class Tfader {
 public:
  std::uint32_t Work = 0;           // the last pixel the pass wrote
  std::uint32_t* Pixels = nullptr;  // the frame, borrowed for one frame; may be null
  std::int32_t Width = 0;           // pixels per row
  std::int32_t Height = 0;          // rows; the pass goes by Size
  std::int32_t Size = 0;            // pixels in the frame, Width * Height

  // One pass over elements Width to Size - Width - 1 in ascending order, in
  // place: bytes 0 to 2 of each become max(above + left + right + below - 4,
  // 0) / 4 of the current values (left and above already faded, right and
  // below not yet), byte 3 is that of the pixel below. Does nothing without
  // pixels, with Width below 1, or when that range is empty.
  void Fade();
};
