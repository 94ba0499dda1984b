// SDL's message box, made to die with the program.
//
// SDL shows its message box from a child process: on X11 a fork that draws
// the box on a display connection of its own, on Wayland a fork that runs a
// dialog program. That child inherits every open file of the program, its X
// connections too, and outlived it: a program killed while a box was up
// left the box on the screen, and its own windows as well, which the
// child's copy of the connection kept alive. While a box is up, a fork
// handler makes the child that SDL forks die with the program and close the
// sockets it inherited before it opens a connection of its own.
#pragma once

#include <string>

struct SDL_Window;

namespace vtr::display {

// A modal error box with one OK button, over parent when it is not null;
// returns when the user has dismissed it.
void show_message_box(const std::string& title, const std::string& text, SDL_Window* parent);

}  // namespace vtr::display
