// On Windows SDL shows the box in the program's own process, as a window
// of the calling thread: it ends with the program and holds nothing else.
#include "display/sdl2_message_box.h"

#include <SDL.h>

namespace vtr::display {

void show_message_box(const std::string& title, const std::string& text, SDL_Window* parent) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), parent);
}

}  // namespace vtr::display
