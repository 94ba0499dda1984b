// What the full-screen tests look at: the display's mode as XRandR tells
// it, and the processes (guards among them) that this test started.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ScreenMode {
  int width = 0, height = 0;
  double hertz = 0;
};

// The mode of the display's active CRTC.
ScreenMode screen_mode();
// The dummy display's desktop: 1920x1080.
bool is_desktop(const ScreenMode& mode);
bool is_mode(const ScreenMode& mode, int width, int height);
// Sets the screen's mode as a user does (xrandr -s WIDTHxHEIGHT); true when
// it took.
bool set_mode(int width, int height);

// The processes this thread started that are still alive (or not reaped).
std::vector<pid_t> children_of(pid_t parent);
std::vector<pid_t> children();
// The command line's first word of a process ("" once it is gone).
std::string program_of(pid_t pid);
// The guards among this thread's children.
std::vector<pid_t> guards();
bool is_guard(pid_t pid);
