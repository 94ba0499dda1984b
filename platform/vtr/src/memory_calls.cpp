// The memory backend's test calls: what a console on it last showed, and
// key presses as if a user had made them.
#include "call.h"
#include "console.h"
#include "display/memory.h"
#include "errors.h"
#include "vtr.h"

namespace vtr {
namespace {

// The memory backend of an open console, or nullptr (not an error here).
display::MemoryBackend* open_memory_console(uint32_t handle) {
  Console* c = consoles().find(handle);
  return c && c->is_open() ? display::as_memory(&c->backend()) : nullptr;
}

}  // namespace
}  // namespace vtr

using namespace vtr;

extern "C" {

VTR_API int vtr_memory_frame(uint32_t console, const void** pixels, int32_t* width,
                             int32_t* height, int32_t* pitch, int32_t* bits) try {
  Call call(calls::memory_frame, Hex{console}, Address{pixels}, Address{width},
            Address{height}, Address{pitch}, Address{bits});
  display::MemoryBackend* memory = open_memory_console(console);
  display::Frame frame;
  if (!memory || !memory->last_frame(frame)) return call.returns(0);
  if (pixels) *pixels = frame.pixels;
  if (width) *width = frame.width;
  if (height) *height = frame.height;
  if (pitch) *pitch = frame.pitch;
  if (bits) *bits = frame.layout.bits;
  return call.returns(1);
} catch (...) {
  return failed_call(calls::memory_frame, 0);
}

VTR_API int vtr_memory_press_key(uint32_t console, int32_t key) try {
  Call call(calls::memory_press_key, Hex{console}, key);
  display::MemoryBackend* memory = open_memory_console(console);
  if (!memory) return call.returns(0);
  memory->press_key(key);
  return call.returns(1);
} catch (...) {
  return failed_call(calls::memory_press_key, 0);
}

}  // extern "C"
