// The toolkit as a shared object: loaded with dlopen, its calls found
// through its ordinal table, vtr_ordinal.
#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <vector>

#include "VistrelLibrary.h"

namespace vistrel {
namespace {

using OrdinalTable = void* (*)(int32_t);

OrdinalTable Table(Library library) {
  return reinterpret_cast<OrdinalTable>(dlsym(library, "vtr_ordinal"));
}

struct CloseLibrary {
  void operator()(void* library) const { dlclose(library); }
};

// dlopen searches the RUNPATH of the object that calls it, and a
// sanitizer's runtime, which stands in for dlopen, is that object then: so
// when the plain search fails, try each folder the program's own libraries
// are searched in (LD_LIBRARY_PATH, its RUNPATH, the system's).
// On failure, error says why the plain search failed.
void* Search(const char* file, std::string& error) {
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle) return handle;
  error = dlerror();
  if (std::strchr(file, '/')) return nullptr;
  std::unique_ptr<void, CloseLibrary> program(dlopen(nullptr, RTLD_NOW));
  Dl_serinfo size;
  if (program && dlinfo(program.get(), RTLD_DI_SERINFOSIZE, &size) == 0) {
    std::vector<unsigned char> buffer(size.dls_size);
    auto* paths = reinterpret_cast<Dl_serinfo*>(buffer.data());
    *paths = size;
    if (dlinfo(program.get(), RTLD_DI_SERINFO, paths) == 0) {
      for (unsigned i = 0; i < paths->dls_cnt && !handle; ++i) {
        std::string path = std::string(paths->dls_serpath[i].dls_name) + "/" + file;
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      }
    }
  }
  return handle;
}

}  // namespace

const char* const kLibraryFile = "libvtr.so.1";

Library Open(const char* file, std::string& error) {
  std::string why;
  std::unique_ptr<void, CloseLibrary> library(Search(file, why));
  if (!library) {
    error = std::string("cannot load the pixel toolkit ") + file + ": " + why;
    return nullptr;
  }
  if (!Table(library.get())) {
    error = std::string("the pixel toolkit ") + file + " has no ordinal table (vtr_ordinal)";
    return nullptr;
  }
  return library.release();
}

void* Ordinal(Library library, int32_t ordinal) { return Table(library)(ordinal); }

void Close(Library library) { dlclose(library); }

}  // namespace vistrel
