// The toolkit as a DLL: loaded from the program's own folder, its calls
// found by the ordinals of its export table.
#include "VistrelLibrary.h"

#include "rtl/win32.h"

namespace vistrel {
namespace {

// A bare file name means the file beside the program, never one in the
// current directory.
std::filesystem::path WhereToLoad(const char* file) {
  std::filesystem::path path(rtl::Widen(file));
  if (!path.has_parent_path()) return rtl::ModuleFile(nullptr).parent_path() / path;
  std::error_code failed;  // then the load fails and says why
  const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
  return failed ? path : absolute;
}

}  // namespace

const char* const kLibraryFile = "vtr.dll";

Library Open(const char* file, std::string& error) {
  // Nor does any library the process loads later come from the current
  // directory: a file planted there is not loaded in a system one's place.
  SetDllDirectoryW(L"");
  const std::filesystem::path path = WhereToLoad(file);
  // The library's own dependencies come from its folder and the system's.
  HMODULE library = LoadLibraryExW(path.c_str(), nullptr,
                                   LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!library) {
    error = "cannot load the pixel toolkit " + rtl::Narrow(path.wstring()) + ": " +
            rtl::SystemMessage(GetLastError());
  }
  return library;
}

void* Ordinal(Library library, int32_t ordinal) {
  // An ordinal is a 16-bit number; a larger value would be taken for the
  // address of a name.
  if (ordinal <= 0 || ordinal > 0xFFFF) return nullptr;
  return reinterpret_cast<void*>(
      GetProcAddress(static_cast<HMODULE>(library), MAKEINTRESOURCEA(ordinal)));
}

void Close(Library library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace vistrel
