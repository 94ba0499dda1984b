// The key codes the sdl2 backend gives SDL's key presses.
#include <gtest/gtest.h>

#include "display/sdl2_keys.h"
#include "vtr.h"

namespace {

using vtr::display::key_code;

// Zeroing leaves no modifier set, so the expected codes are those of the key pressed alone.
SDL_Keysym key(SDL_Keycode sym, SDL_Scancode scancode) {
  SDL_Keysym keysym{};
  keysym.sym = sym;
  keysym.scancode = scancode;
  return keysym;
}

struct KeyCase {
  const char* name;
  SDL_Keysym key;
  int32_t code;
};

// SDL's scancodes are USB usage ids, which gives the expected sums: F1 is scancode 58, or 0x3A.
// Delete shows that a keycode in the ASCII range (SDL gives it 127) is not enough to count as
// typing, and keypad enter keeps its own code instead of sharing 13 with enter.
const KeyCase kKeys[] = {
    {"a letter", key(SDLK_a, SDL_SCANCODE_A), 'a'},
    {"a digit", key(SDLK_7, SDL_SCANCODE_7), '7'},
    {"space", key(SDLK_SPACE, SDL_SCANCODE_SPACE), 32},
    {"tilde, the last printable", key(SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE), '`'},
    {"enter", key(SDLK_RETURN, SDL_SCANCODE_RETURN), 13},
    {"escape", key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), 27},
    {"backspace", key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), 8},
    {"tab", key(SDLK_TAB, SDL_SCANCODE_TAB), 9},
    // Keys that type nothing are their USB usage id past VTR_KEY_OTHER.
    {"delete", key(SDLK_DELETE, SDL_SCANCODE_DELETE), VTR_KEY_OTHER + 0x4C},
    {"F1", key(SDLK_F1, SDL_SCANCODE_F1), VTR_KEY_OTHER + 0x3A},
    {"left arrow", key(SDLK_LEFT, SDL_SCANCODE_LEFT), VTR_KEY_OTHER + 0x50},
    {"left shift", key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT), VTR_KEY_OTHER + 0xE1},
    {"keypad enter", key(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER), VTR_KEY_OTHER + 0x58},
};

TEST(KeyCodes, TypingKeysAreTheirCharacterOthersTheirUsageId) {
  for (const KeyCase& c : kKeys) EXPECT_EQ(key_code(c.key), c.code) << c.name;
}

}  // namespace
