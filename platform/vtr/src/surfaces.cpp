#include "surfaces.h"

#include <algorithm>

#include "call.h"
#include "console.h"
#include "convert.h"
#include "errors.h"
#include "formats.h"
#include "vtr.h"

namespace vtr {

HandleTable<Surface, Kind::surface>& surfaces() {
  static HandleTable<Surface, Kind::surface> table;
  return table;
}

namespace {

constexpr int32_t kMaxSide = 16384;

bool valid_side(const CallInfo& call, const char* name, int32_t side) {
  if (side >= 1 && side <= kMaxSide) return true;
  raise(call, std::string(name) + " " + std::to_string(side) + ": not from 1 to 16384");
  return false;
}

}  // namespace
}  // namespace vtr

using namespace vtr;

extern "C" {

VTR_API vtr_surface vtr_surface_create(int32_t width, int32_t height, vtr_format format) try {
  const CallInfo& info = calls::surface_create;
  Call call(info, width, height, Hex{format});
  if (!valid_side(info, "width", width) || !valid_side(info, "height", height))
    return call.returns(Hex{0});
  const Format* f = lookup(formats(), format, info);
  if (!f) return call.returns(Hex{0});
  auto s = std::make_unique<Surface>(Surface{width, height, f->layout, nullptr});
  s->pixels = zeroed_bytes(static_cast<size_t>(s->pitch()) * static_cast<size_t>(height));
  if (!s->pixels) {
    raise(info, "no memory for a " + std::to_string(width) + "x" + std::to_string(height) +
                    " surface");
    return call.returns(Hex{0});
  }
  uint32_t surface = surfaces().add(std::move(s));
  if (!surface) raise(info, "too many surfaces alive");
  return call.returns(Hex{surface});
} catch (...) {
  return failed_call(calls::surface_create, vtr_surface{0});
}

VTR_API int32_t vtr_surface_destroy(vtr_surface surface) try {
  const CallInfo& info = calls::surface_destroy;
  Call call(info, Hex{surface});
  const Surface* s = lookup(surfaces(), surface, info);
  if (!s) return call.returns(0);
  // The address a lock gave out stays in use until the unlock.
  if (s->locks > 0)
    return call.returns(fail(info, "surface " + hex(surface) + ": locked; unlock it first"));
  surfaces().remove(surface);
  return call.returns(1);
} catch (...) {
  return failed_call(calls::surface_destroy, int32_t{0});
}

VTR_API int32_t vtr_surface_copy(vtr_surface surface, vtr_console console) try {
  const CallInfo& info = calls::surface_copy;
  Call call(info, Hex{surface}, Hex{console});
  const Surface* s = lookup(surfaces(), surface, info);
  if (!s) return call.returns(0);
  Console* c = open_console(console, info);
  if (!c) return call.returns(0);
  c->copy_in({s->pixels.get(), s->pitch(), s->layout}, std::min(s->width, c->width()),
             std::min(s->height, c->height()));
  return call.returns(1);
} catch (...) {
  return failed_call(calls::surface_copy, int32_t{0});
}

VTR_API void* vtr_surface_lock(vtr_surface surface) try {
  Call call(calls::surface_lock, Hex{surface});
  Surface* s = lookup(surfaces(), surface, calls::surface_lock);
  if (!s) return call.returns(nullptr);
  ++s->locks;
  return call.returns(s->pixels.get());
} catch (...) {
  return failed_call(calls::surface_lock, static_cast<void*>(nullptr));
}

VTR_API int32_t vtr_surface_unlock(vtr_surface surface) try {
  const CallInfo& info = calls::surface_unlock;
  Call call(info, Hex{surface});
  Surface* s = lookup(surfaces(), surface, info);
  if (!s) return call.returns(0);
  if (s->locks == 0) return call.returns(fail(info, "surface " + hex(surface) + ": not locked"));
  --s->locks;
  return call.returns(1);
} catch (...) {
  return failed_call(calls::surface_unlock, int32_t{0});
}

VTR_API int32_t vtr_surface_width(vtr_surface surface) try {
  Call call(calls::surface_width, Hex{surface});
  const Surface* s = lookup(surfaces(), surface, calls::surface_width);
  return call.returns(s ? s->width : 0);
} catch (...) {
  return failed_call(calls::surface_width, int32_t{0});
}

VTR_API int32_t vtr_surface_height(vtr_surface surface) try {
  Call call(calls::surface_height, Hex{surface});
  const Surface* s = lookup(surfaces(), surface, calls::surface_height);
  return call.returns(s ? s->height : 0);
} catch (...) {
  return failed_call(calls::surface_height, int32_t{0});
}

}  // extern "C"
