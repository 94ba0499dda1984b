// vtr-mode-guard.exe: gives the displays their desktop modes back when a
// program whose full screen changed a mode ends without doing it itself.
//
// libvtr starts it (with no handle of the program's) just before a full
// screen changes a display's mode, as
//
//   vtr-mode-guard.exe PROGRAM_ID NAME
//
// where NAME names two events the program made: NAME-ready, which the
// guard sets once it has recorded each display's current mode, and
// NAME-done, which the program sets once its full screens have closed.
// Then the guard waits for whichever comes first:
//   - "done": the system gave back the mode it keeps for the display, which
//     may not be the one the user had when the full screen opened; the
//     guard sets the recorded mode again where it differs, and exits (the
//     program waits for that);
//   - the program's process ends (it exited, was killed or crashed): it
//     sets each display's recorded mode again, then exits. CDS_RESET makes
//     the change even where the system believes the mode is already the
//     recorded one (wine loses track of the mode when the process that
//     changed it is killed, and skips the change otherwise); where the mode
//     is indeed the same it costs a moment's flicker, and only after a
//     program died.
//
// A program of the Windows subsystem: it has no console, which Ctrl+C in
// the program's console could reach, and shows no window.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

struct DisplayMode {
  std::wstring device;  // \\.\DISPLAY1 and so on
  DEVMODEW mode;
};

// The current mode of every display attached to the desktop.
std::vector<DisplayMode> current_modes() {
  std::vector<DisplayMode> modes;
  DISPLAY_DEVICEW device{};
  device.cb = sizeof device;
  for (DWORD i = 0; EnumDisplayDevicesW(nullptr, i, &device, 0); ++i) {
    if (!(device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP)) continue;
    DisplayMode display{device.DeviceName, {}};
    display.mode.dmSize = sizeof display.mode;
    if (EnumDisplaySettingsW(device.DeviceName, ENUM_CURRENT_SETTINGS, &display.mode))
      modes.push_back(display);
  }
  return modes;
}

bool same_mode(const DEVMODEW& one, const DEVMODEW& other) {
  return one.dmPelsWidth == other.dmPelsWidth && one.dmPelsHeight == other.dmPelsHeight &&
         one.dmBitsPerPel == other.dmBitsPerPel &&
         one.dmDisplayFrequency == other.dmDisplayFrequency;
}

// Sets each display's recorded mode again: all of them (program_died), or
// those whose mode is now another.
void restore(std::vector<DisplayMode>& modes, bool program_died) {
  for (DisplayMode& display : modes) {
    DEVMODEW now{};
    now.dmSize = sizeof now;
    const bool known =
        EnumDisplaySettingsW(display.device.c_str(), ENUM_CURRENT_SETTINGS, &now) != 0;
    if (program_died || !known || !same_mode(now, display.mode))
      ChangeDisplaySettingsExW(display.device.c_str(), &display.mode, nullptr, CDS_RESET, nullptr);
  }
}

HANDLE open_event(const std::wstring& name, DWORD access) {
  return OpenEventW(access, FALSE, name.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const DWORD program_id = std::wcstoul(argv[1], nullptr, 10);
  const std::wstring name = argv[2];
  const HANDLE program = OpenProcess(SYNCHRONIZE, FALSE, program_id);
  const HANDLE ready = open_event(name + L"-ready", EVENT_MODIFY_STATE);
  const HANDLE done = open_event(name + L"-done", SYNCHRONIZE);
  if (!program || !ready || !done) return 1;
  std::vector<DisplayMode> desktop = current_modes();
  if (desktop.empty()) return 1;
  if (!SetEvent(ready)) return 1;
  // "done" first: when the program said it and then ended, both are set,
  // and the first in the list is the one reported.
  const HANDLE awaited[] = {done, program};
  const DWORD woken = WaitForMultipleObjects(2, awaited, FALSE, INFINITE);
  if (woken == WAIT_OBJECT_0 || woken == WAIT_OBJECT_0 + 1)
    restore(desktop, woken == WAIT_OBJECT_0 + 1);
  return 0;
}
