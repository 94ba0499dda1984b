// Windows: the design's own sans face, MS Sans Serif, which every Windows
// has: the layout was made to its widths (Tahoma, the next choice, is some
// 10% wider at the same height, so the longest option and the value boxes'
// captions would no longer fit); and Consolas, or Courier New before
// Windows Vista, for the fixed-pitch lines. Each is the first of its list
// that is installed: Windows draws a missing face in whatever it finds
// closest, which for a fixed-pitch face may be a proportional one, and the
// mode list's columns would no longer line up.
#include <windows.h>

#include <initializer_list>

#include "fonts.h"
#include "rtl/win32.h"

namespace forms {
namespace {

int CALLBACK Found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}

bool Installed(const std::string& family) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  const std::wstring name = rtl::Widen(family);
  if (name.size() >= LF_FACESIZE) return false;
  name.copy(wanted.lfFaceName, name.size());
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, Found, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

std::string FirstInstalled(std::initializer_list<const char*> families) {
  for (const char* family : families) {
    if (Installed(family)) return family;
  }
  return *families.begin();  // Windows then draws what it finds closest
}

}  // namespace

std::string SansFamily() { return FirstInstalled({"MS Sans Serif", "Tahoma", "Segoe UI"}); }

std::string MonoFamily() { return FirstInstalled({"Consolas", "Courier New"}); }

}  // namespace forms
