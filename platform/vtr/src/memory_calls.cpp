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

VTR_API int32_t vtr_memory_frame(vtr_console console, const void** pixels, int32_t* width,
                                 int32_t* height, int32_t* pitch, int32_t* bits) {
  Call call(calls::memory_frame, Hex{console}, Address{pixels}, Address{width}, Address{height},
            Address{pitch}, Address{bits});
  return call.run(0, [&](const CallInfo&) {
    display::MemoryBackend* memory = open_memory_console(console);
    display::Frame frame;
    if (!memory || !memory->last_frame(frame)) return 0;
    if (pixels) *pixels = frame.pixels;
    if (width) *width = frame.width;
    if (height) *height = frame.height;
    if (pitch) *pitch = frame.pitch;
    if (bits) *bits = frame.layout.bits;
    return 1;
  });
}

VTR_API int32_t vtr_memory_press_key(vtr_console console, int32_t key) {
  return Call(calls::memory_press_key, Hex{console}, key).run(0, [&](const CallInfo&) {
    display::MemoryBackend* memory = open_memory_console(console);
    if (!memory) return 0;
    memory->press_key(key);
    return 1;
  });
}

}  // extern "C"
