/*
 * Reads the current mode from XRandR and the process lists from /proc afresh on each call, so that
 * a test can poll these functions until a change shows.
 */
#include "screen_state.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <fstream>

ScreenMode screen_mode() {
  // Opened on the first call, from DISPLAY as it is then, and kept for all later calls.
  static Display* display = XOpenDisplay(nullptr);
  ScreenMode mode;
  if (!display) return mode;
  XRRScreenResources* resources = XRRGetScreenResources(display, DefaultRootWindow(display));
  // A CRTC that is off has mode 0 and leaves the width at 0, so the search goes on to the next
  // one.
  for (int c = 0; c < resources->ncrtc && mode.width == 0; ++c) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[c]);
    for (int m = 0; m < resources->nmode && crtc->mode; ++m) {
      const XRRModeInfo& info = resources->modes[m];
      if (info.id != crtc->mode) continue;
      // Refresh rate is pixel clock over total pixels, blanking included: 148500000 / (2200 *
      // 1125) = 60.
      mode = {static_cast<int>(info.width), static_cast<int>(info.height),
              static_cast<double>(info.dotClock) / (info.hTotal * info.vTotal)};
    }
    XRRFreeCrtcInfo(crtc);
  }
  XRRFreeScreenResources(resources);
  return mode;
}

bool is_mode(const ScreenMode& mode, int width, int height) {
  return mode.width == width && mode.height == height;
}

bool is_desktop(const ScreenMode& mode) { return is_mode(mode, 1920, 1080); }

bool set_mode(int width, int height) {
  const std::string command =
      "xrandr -s " + std::to_string(width) + "x" + std::to_string(height) + " >/dev/null";
  // The mode is read back, as xrandr's exit status alone does not show which mode is up.
  return std::system(command.c_str()) == 0 && is_mode(screen_mode(), width, height);
}

std::vector<pid_t> children_of(pid_t parent) {
  // The task whose id equals the process id is the main thread, so children forked by other
  // threads are not listed.
  std::ifstream list("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                     "/children");
  std::vector<pid_t> pids;
  for (pid_t pid; list >> pid;) pids.push_back(pid);
  return pids;
}

std::vector<pid_t> children() {
  std::ifstream list("/proc/thread-self/children");
  std::vector<pid_t> pids;
  for (pid_t pid; list >> pid;) pids.push_back(pid);
  return pids;
}

std::string program_of(pid_t pid) {
  std::ifstream command("/proc/" + std::to_string(pid) + "/cmdline");
  std::string first;
  // Arguments in cmdline are separated by NUL bytes; a zombie's is empty, so it does not count as
  // a guard.
  std::getline(command, first, '\0');
  return first;
}

bool is_guard(pid_t pid) { return program_of(pid).ends_with("/vtr-mode-guard"); }

std::vector<pid_t> guards() {
  std::vector<pid_t> found;
  for (pid_t pid : children())
    if (is_guard(pid)) found.push_back(pid);
  return found;
}
