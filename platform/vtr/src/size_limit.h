// The one limit on sizes: a side of a surface, of a console (its "default
// width" and "default height") and of a mode is from 1 to kMaxSide pixels.
// Within it a frame's bytes fit a size_t and a row's an int32_t.
#pragma once

#include <cstdint>

namespace vtr {

inline constexpr int32_t kMaxSide = 16384;

constexpr bool valid_side(int32_t side) { return side >= 1 && side <= kMaxSide; }

}  // namespace vtr
