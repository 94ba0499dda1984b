/*
 * Reads the kind from a handle's top four bits and words why a lookup failed, using the handle's
 * value alone and no table.
 */
#include "handles.h"

namespace vtr {

const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::console: return "console";
    case Kind::format: return "format";
    case Kind::mode: return "mode";
    case Kind::surface: return "surface";
    case Kind::error: return "error";
  }
  return "handle";
}

uint32_t handle_kind_bits(uint32_t handle) {
  uint32_t kind = handle >> 28;
  return kind >= 1 && kind <= 5 ? kind : 0;
}

namespace {

// "a surface", "an error".
std::string article(Kind kind) {
  const std::string name = kind_name(kind);
  return (name.find_first_of("aeiou") == 0 ? "an " : "a ") + name;
}

}  // namespace

std::string why_not_live(uint32_t handle, Kind kind) {
  std::string name = kind_name(kind);
  if (handle == 0) return "no " + name + " (0)";
  uint32_t claimed = handle_kind_bits(handle);
  // 0x40010002 passed as a console claims kind 4, giving "a surface handle, not a console";
  // unknown kind bits fall through to the last message.
  if (claimed != 0 && claimed != static_cast<uint32_t>(kind))
    return article(static_cast<Kind>(claimed)) + " handle, not a " + name;
  return "no such " + name + " (stale or never made)";
}

}  // namespace vtr
