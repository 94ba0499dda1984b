#include "log_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "rtl/win32.h"

namespace vtr::log {
namespace {

// Why the file open at handle may not be the log; empty when it may be.
// A device (NUL, CON, a serial port) or a pipe is no file on disk (a folder
// does not open at all: CreateFileW opens one only when asked to); another
// name of the file (a hard link) may stand where the log is not meant to
// write. Windows has no kernel interface file systems like /proc.
std::string refusal(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return "not a regular file";
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information))
    return "cannot open: " + rtl::SystemMessage(GetLastError());
  if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
    return "is a symbolic link, which the log does not follow";
  if (information.nNumberOfLinks > 1)
    return "has other names (hard links), which the log does not write";
  return "";
}

}  // namespace

std::FILE* open_log_file(const std::string& path, bool empty, std::string& why) {
  // FILE_FLAG_OPEN_REPARSE_POINT opens a symbolic link or a junction
  // itself, not what it points to, so that it is refused before anything
  // is written. The handle is not inheritable (no security attributes).
  const HANDLE handle = CreateFileW(
      rtl::Widen(path).c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    why = "cannot open: " + rtl::SystemMessage(GetLastError());
    return nullptr;
  }
  why = refusal(handle);
  if (why.empty() && empty && !SetEndOfFile(handle))
    why = "cannot empty it: " + rtl::SystemMessage(GetLastError());
  const int fd = why.empty() ? _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                               _O_APPEND | _O_WRONLY)
                             : -1;
  if (fd < 0) {
    if (why.empty()) why = "cannot open: the C run-time has no descriptor left";
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "a");
  if (!file) {
    why = "cannot open: " + std::string(std::strerror(errno));
    _close(fd);  // and the handle with it
  }
  return file;
}

}  // namespace vtr::log
