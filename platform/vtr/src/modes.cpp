/*
 * Builds the modes a console offers and serves them to callers as handles. A display's modes are
 * filtered and extended by mode_list, then add_modes gives each entry a format and a mode that
 * refers to it. The two live in separate tables, so they are created and removed in pairs. The
 * exported calls look handles up afresh each time.
 */
#include "modes.h"

#include <algorithm>

#include "call.h"
#include "console.h"
#include "errors.h"
#include "formats.h"
#include "size_limit.h"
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
  // These stay 0 when no display mode is usable, so no classic size fits and the list comes out
  // empty.
  int32_t widest = 0, tallest = 0;
  for (const display::Mode& m : display_modes) {
    bool usable = standard_bits(m.bits) && valid_side(m.width) && valid_side(m.height);
    if (!usable || listed(m)) continue;
    list.push_back(m);
    widest = std::max(widest, m.width);
    tallest = std::max(tallest, m.height);
  }
  static constexpr int32_t kClassic[][2] = {{320, 200}, {320, 240}, {640, 400},
                                            {640, 480}, {800, 600}, {1024, 768}};
  // With 800x600 at 32 bits as the only display mode, this adds the first four sizes at three
  // depths and 800x600 at 8 and 16, making 15 entries; 1024x768 is too large.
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
      // This format is not reachable through handles yet, so remove_modes would miss it. When the
      // format table was full it is 0, which remove ignores.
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
    // The format goes first because its handle is read from the mode, which the next line
    // destroys. A stale handle is skipped.
    if (const Mode* m = modes().find(handle)) formats().remove(m->format);
    modes().remove(handle);
  }
}

}  // namespace vtr

using namespace vtr;

extern "C" {

VTR_API vtr_mode vtr_console_mode(vtr_console console, int32_t index) {
  Call call(calls::console_mode, Hex{console}, index);
  return call.run(vtr_mode{0}, [&](const CallInfo& info) -> vtr_mode {
    Console* c = lookup(consoles(), console, info);
    if (!c) return 0;
    if (index < 0) {
      raise(info, "index " + std::to_string(index) + ": below 0");
      return 0;
    }
    const std::vector<uint32_t>& list = c->modes();
    // An index past the end gives 0 without an error, so a caller can count up from 0 until it
    // gets 0.
    return static_cast<size_t>(index) < list.size() ? list[index] : 0;
  });
}

VTR_API int32_t vtr_mode_valid(vtr_mode mode) {
  return Call(calls::mode_valid, Hex{mode}).run(0, [&](const CallInfo&) {
    // Uses find rather than lookup: a dead handle is an answer here, not an error.
    return modes().find(mode) ? 1 : 0;
  });
}

VTR_API int32_t vtr_mode_width(vtr_mode mode) {
  return Call(calls::mode_width, Hex{mode}).run(0, [&](const CallInfo& info) {
    const Mode* m = lookup(modes(), mode, info);
    return m ? m->mode.width : 0;
  });
}

VTR_API int32_t vtr_mode_height(vtr_mode mode) {
  return Call(calls::mode_height, Hex{mode}).run(0, [&](const CallInfo& info) {
    const Mode* m = lookup(modes(), mode, info);
    return m ? m->mode.height : 0;
  });
}

VTR_API vtr_format vtr_mode_format(vtr_mode mode) {
  return Call(calls::mode_format, Hex{mode}).run(vtr_format{0}, [&](const CallInfo& info) {
    const Mode* m = lookup(modes(), mode, info);
    return m ? m->format : vtr_format{0};
  });
}

}  // extern "C"
