/*
 * Implements the surface calls over one shared handle table. Creation checks the sides, takes the
 * pixel layout from a format and puts the finished surface in the table; the other calls look
 * their handle up there first and return 0 or null when it gives no surface. A lock count, raised
 * by lock and lowered by unlock, decides whether destroy may free the pixels. Copying reads the
 * pixels straight into an open console and does not look at that count.
 */
#include "surfaces.h"

#include <algorithm>

#include "call.h"
#include "console.h"
#include "convert.h"
#include "errors.h"
#include "formats.h"
#include "size_limit.h"
#include "vtr.h"

namespace vtr {

HandleTable<Surface, Kind::surface>& surfaces() {
  // Built on the first call, so code that runs during static initialisation can use it too.
  static HandleTable<Surface, Kind::surface> table;
  return table;
}

namespace {

bool side_in_range(const CallInfo& call, const char* name, int32_t side) {
  if (valid_side(side)) return true;
  raise(call, std::string(name) + " " + std::to_string(side) + ": not from 1 to " +
                  std::to_string(kMaxSide));
  return false;
}

}  // namespace
}  // namespace vtr

using namespace vtr;

extern "C" {

VTR_API vtr_surface vtr_surface_create(int32_t width, int32_t height, vtr_format format) {
  Call call(calls::surface_create, width, height, Hex{format});
  return call.run(vtr_surface{0}, [&](const CallInfo& info) -> vtr_surface {
    // The height is checked only once the width has passed, so a call with both out of range
    // raises one error.
    if (!side_in_range(info, "width", width) || !side_in_range(info, "height", height)) return 0;
    const Format* f = lookup(formats(), format, info);
    if (!f) return 0;
    auto s = std::make_unique<Surface>(Surface{width, height, f->layout, nullptr});
    // Rows are packed: 640x480 at 15 bits takes 2 bytes a pixel, a pitch of 1280 and 614400 bytes
    // in all.
    s->pixels = zeroed_bytes(static_cast<size_t>(s->pitch()) * static_cast<size_t>(height));
    if (!s->pixels) {
      raise(info, "no memory for a " + std::to_string(width) + "x" + std::to_string(height) +
                      " surface");
      return 0;
    }
    // The table takes ownership here, after the pixels exist, so a handle never names a surface
    // without memory.
    uint32_t surface = surfaces().add(std::move(s));
    if (!surface) raise(info, "too many surfaces alive");
    return surface;
  });
}

VTR_API int32_t vtr_surface_destroy(vtr_surface surface) {
  return Call(calls::surface_destroy, Hex{surface}).run(0, [&](const CallInfo& info) {
    const Surface* s = lookup(surfaces(), surface, info);
    if (!s) return 0;
    // The address a lock gave out stays in use until the unlock.
    if (s->locks > 0) return fail(info, "surface " + hex(surface) + ": locked; unlock it first");
    surfaces().remove(surface);
    return 1;
  });
}

VTR_API int32_t vtr_surface_copy(vtr_surface surface, vtr_console console) {
  Call call(calls::surface_copy, Hex{surface}, Hex{console});
  return call.run(0, [&](const CallInfo& info) {
    const Surface* s = lookup(surfaces(), surface, info);
    if (!s) return 0;
    Console* c = open_console(console, info);
    if (!c) return 0;
    // The smaller of each side bounds the copy: a 640x480 surface and a 320x200 console give
    // 320x200. The pitch stays that of the full surface row.
    c->copy_in({s->pixels.get(), s->pitch(), s->layout}, std::min(s->width, c->width()),
               std::min(s->height, c->height()));
    return 1;
  });
}

VTR_API void* vtr_surface_lock(vtr_surface surface) {
  Call call(calls::surface_lock, Hex{surface});
  return call.run(static_cast<void*>(nullptr), [&](const CallInfo& info) -> void* {
    Surface* s = lookup(surfaces(), surface, info);
    if (!s) return nullptr;
    // Locks nest: each one returns the same address, and two locks need two unlocks before destroy
    // succeeds.
    ++s->locks;
    return s->pixels.get();
  });
}

VTR_API int32_t vtr_surface_unlock(vtr_surface surface) {
  return Call(calls::surface_unlock, Hex{surface}).run(0, [&](const CallInfo& info) {
    Surface* s = lookup(surfaces(), surface, info);
    if (!s) return 0;
    if (s->locks == 0) return fail(info, "surface " + hex(surface) + ": not locked");
    --s->locks;
    return 1;
  });
}

VTR_API int32_t vtr_surface_width(vtr_surface surface) {
  return Call(calls::surface_width, Hex{surface}).run(0, [&](const CallInfo& info) {
    const Surface* s = lookup(surfaces(), surface, info);
    return s ? s->width : 0;
  });
}

VTR_API int32_t vtr_surface_height(vtr_surface surface) {
  return Call(calls::surface_height, Hex{surface}).run(0, [&](const CallInfo& info) {
    const Surface* s = lookup(surfaces(), surface, info);
    return s ? s->height : 0;
  });
}

}  // extern "C"
