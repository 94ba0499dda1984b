#include "modes.h"

#include <algorithm>

#include "call.h"
#include "console.h"
#include "errors.h"
#include "formats.h"
#include "vtr.h"

namespace vtr {

HandleTable<Mode, Kind::mode>& modes() {
  static HandleTable<Mode, Kind::mode> table;
  return table;
}

std::vector<display::Mode> mode_list(const std::vector<display::Mode>& display_modes) {
  std::vector<display::Mode> list;
  auto listed = [&](const display::Mode& m) {
    return std::any_of(list.begin(), list.end(), [&](const display::Mode& l) {
      return l.width == m.width && l.height == m.height && l.bits == m.bits;
    });
  };
  int32_t widest = 0, tallest = 0;
  for (const display::Mode& m : display_modes) {
    bool usable = standard_bits(m.bits) && m.width >= 1 && m.width <= 16384 && m.height >= 1 &&
                  m.height <= 16384;
    if (!usable || listed(m)) continue;
    list.push_back(m);
    widest = std::max(widest, m.width);
    tallest = std::max(tallest, m.height);
  }
  static constexpr int32_t kClassic[][2] = {{320, 200}, {320, 240}, {640, 400},
                                            {640, 480}, {800, 600}, {1024, 768}};
  for (const auto& size : kClassic) {
    for (int32_t bits : {8, 16, 32}) {
      display::Mode m{size[0], size[1], bits, 0};
      if (m.width <= widest && m.height <= tallest && !listed(m)) list.push_back(m);
    }
  }
  return list;
}

bool add_modes(const std::vector<display::Mode>& list, std::vector<uint32_t>& handles,
               std::string& why) {
  handles.clear();
  for (const display::Mode& m : list) {
    uint32_t format = formats().add(
        std::make_unique<Format>(Format{standard_layout(m.bits), true}));
    uint32_t mode = format ? modes().add(std::make_unique<Mode>(Mode{m, format})) : 0;
    if (!mode) {
      formats().remove(format);
      remove_modes(handles);
      handles.clear();
      why = format ? "too many modes alive" : "too many formats alive";
      return false;
    }
    handles.push_back(mode);
  }
  return true;
}

void remove_modes(const std::vector<uint32_t>& handles) {
  for (uint32_t handle : handles) {
    if (const Mode* m = modes().find(handle)) formats().remove(m->format);
    modes().remove(handle);
  }
}

}  // namespace vtr

using namespace vtr;

extern "C" {

VTR_API vtr_mode vtr_console_mode(vtr_console console, int32_t index) try {
  const CallInfo& info = calls::console_mode;
  Call call(info, Hex{console}, index);
  Console* c = lookup(consoles(), console, info);
  if (!c) return call.returns(Hex{0});
  if (index < 0) {
    raise(info, "index " + std::to_string(index) + ": below 0");
    return call.returns(Hex{0});
  }
  const std::vector<uint32_t>& list = c->modes();
  return call.returns(Hex{static_cast<size_t>(index) < list.size() ? list[index] : 0});
} catch (...) {
  return failed_call(calls::console_mode, vtr_mode{0});
}

VTR_API int32_t vtr_mode_valid(vtr_mode mode) try {
  Call call(calls::mode_valid, Hex{mode});
  return call.returns(modes().find(mode) ? 1 : 0);
} catch (...) {
  return failed_call(calls::mode_valid, int32_t{0});
}

VTR_API int32_t vtr_mode_width(vtr_mode mode) try {
  Call call(calls::mode_width, Hex{mode});
  const Mode* m = lookup(modes(), mode, calls::mode_width);
  return call.returns(m ? m->mode.width : 0);
} catch (...) {
  return failed_call(calls::mode_width, int32_t{0});
}

VTR_API int32_t vtr_mode_height(vtr_mode mode) try {
  Call call(calls::mode_height, Hex{mode});
  const Mode* m = lookup(modes(), mode, calls::mode_height);
  return call.returns(m ? m->mode.height : 0);
} catch (...) {
  return failed_call(calls::mode_height, int32_t{0});
}

VTR_API vtr_format vtr_mode_format(vtr_mode mode) try {
  Call call(calls::mode_format, Hex{mode});
  const Mode* m = lookup(modes(), mode, calls::mode_format);
  return call.returns(Hex{m ? m->format : 0});
} catch (...) {
  return failed_call(calls::mode_format, vtr_format{0});
}

}  // extern "C"
