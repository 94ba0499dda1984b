/*
 * Turns an SDL key press into one code: SDLK_a gives 97, while F1, scancode 58, gives
 * VTR_KEY_OTHER + 58.
 */
#include "display/sdl2_keys.h"

#include "vtr.h"

namespace vtr::display {

int32_t key_code(const SDL_Keysym& key) {
  const SDL_Keycode sym = key.sym;
  const bool types = (sym >= ' ' && sym < 127) || sym == SDLK_RETURN || sym == SDLK_ESCAPE ||
                     sym == SDLK_BACKSPACE || sym == SDLK_TAB;
  return types ? sym : VTR_KEY_OTHER + key.scancode;
}

}  // namespace vtr::display
