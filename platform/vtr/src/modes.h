// A console's modes: the display's own, then the classic window sizes that
// fit it, each with a format the console owns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/display.h"
#include "handles.h"

namespace vtr {

struct Mode {
  display::Mode mode;
  uint32_t format;  // owned by the console, like the mode
};

HandleTable<Mode, Kind::mode>& modes();

// The list a console shows: the display's modes (those of a standard depth
// and sides of 1..kMaxSide, each size and depth once), then 320x200, 320x240,
// 640x400, 640x480, 800x600 and 1024x768 at 8, 16 and 32 bits where they
// fit in the largest display mode and are not listed yet.
std::vector<display::Mode> mode_list(const std::vector<display::Mode>& display_modes);

// Handles for list, in order, into handles; false (and none added, why
// set) when the format or mode table is full.
bool add_modes(const std::vector<display::Mode>& list, std::vector<uint32_t>& handles,
               std::string& why);

// Destroys the modes and their formats.
void remove_modes(const std::vector<uint32_t>& handles);

}  // namespace vtr
