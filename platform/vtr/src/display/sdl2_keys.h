// The key codes of SDL's key presses.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace vtr::display {

// The key code vtr.h gives a key: the character of a key that types one
// (printable ASCII, enter, escape, backspace, tab), else VTR_KEY_OTHER
// plus the key's USB HID usage id (SDL's scancode).
int32_t key_code(const SDL_Keysym& key);

}  // namespace vtr::display
