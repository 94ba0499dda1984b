// SDL's message box, made to go away with the program.
//
// Where SDL shows its box from a child process (on X11 a fork that draws the
// box on a display connection of its own, on Wayland a fork that runs a
// dialog program), that child inherits every open file of the program, its
// display connections too, and outlived it: a program killed while a box was
// up left the box on the screen, and its own windows as well, which the
// child's copy of the connection kept alive. So the box dies with the
// program, and holds none of the program's connections open.
#pragma once

#include <string>

struct SDL_Window;

namespace vtr::display {

// A modal error box with one OK button, over parent when it is not null;
// returns when the user has dismissed it. Whatever shows the box ends when
// the program ends, however it ends, and keeps none of the program's
// windows alive.
void show_message_box(const std::string& title, const std::string& text, SDL_Window* parent);

}  // namespace vtr::display
