// The window system on Windows, through the window SDL made. Windows
// reports no errors about windows the way X does, and another program
// cannot destroy a window of this thread (DestroyWindow works only on the
// thread's own): the trap and the teardown have nothing to do. Window
// messages come on the thread's queue, which the program's message loop
// empties, not on a descriptor.
#include "display/sdl2_window_system.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

namespace vtr::display {
namespace {

// SDL's window handle for window; nullptr when it has none.
HWND window_handle(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS)
    return nullptr;
  return info.info.win.window;
}

}  // namespace

// Windows places a new window where CW_USEDEFAULT puts it (cascading from
// the last one); SDL centres every window instead. A hidden window of the
// same styles asks the system where that is.
void let_window_manager_place(SDL_Window* window) {
  const HWND console = window_handle(window);
  if (!console) return;
  RECT outer;
  GetWindowRect(console, &outer);
  const HWND probe = CreateWindowExW(
      static_cast<DWORD>(GetWindowLongPtrW(console, GWL_EXSTYLE)), L"STATIC", L"",
      static_cast<DWORD>(GetWindowLongPtrW(console, GWL_STYLE)) & ~WS_VISIBLE, CW_USEDEFAULT,
      CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
      GetModuleHandleW(nullptr), nullptr);
  if (!probe) return;
  RECT placed;
  GetWindowRect(probe, &placed);
  DestroyWindow(probe);
  SetWindowPos(console, nullptr, placed.left, placed.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The foreground window is the program's when its thread is one of this
// process's.
bool own_window_active(SDL_Window* window) {
  const HWND active = GetForegroundWindow();
  if (!active || active == window_handle(window)) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(active, &process);
  return process == GetCurrentProcessId();
}

WindowSystemErrorTrap::WindowSystemErrorTrap(SDL_Window*) {}

WindowSystemErrorTrap::~WindowSystemErrorTrap() {}

bool window_gone(SDL_Window* window) {
  const HWND handle = window_handle(window);
  return handle && !IsWindow(handle);
}

void destroy_window(SDL_Window*, const std::function<void()>& destroy) { destroy(); }

int event_descriptor(SDL_Window*) { return -1; }

bool events_queued(SDL_Window*) { return false; }

// The focus of this thread's input: none while another program is active.
bool has_keyboard_focus(SDL_Window* window) {
  const HWND handle = window_handle(window);
  if (!handle) return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  return GetFocus() == handle;
}

}  // namespace vtr::display
