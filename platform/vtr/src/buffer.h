// Zeroed pixel memory that may be large: calloc gets it from the system
// lazily and says so when it cannot, instead of throwing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace vtr {

struct FreeBytes {
  void operator()(uint8_t* p) const { std::free(p); }
};

using Bytes = std::unique_ptr<uint8_t[], FreeBytes>;

// size zeroed bytes, or an empty Bytes when the memory cannot be had.
inline Bytes zeroed_bytes(size_t size) {
  return Bytes(static_cast<uint8_t*>(std::calloc(size, 1)));
}

}  // namespace vtr
