// How this platform loads the toolkit's library and finds its calls by
// ordinal: one file per platform, chosen by the build.
#pragma once

#include <cstdint>
#include <string>

namespace vistrel {

// The library the program binds when it loads.
extern const char* const kLibraryFile;

using Library = void*;

// Loads the library `file`; returns null, with `error` saying why and
// naming the file as it was looked for, when it cannot be loaded or is no
// toolkit that can be bound by ordinal.
Library Open(const char* file, std::string& error);

// The address of the library's call with that ordinal, null if it has none.
void* Ordinal(Library library, int32_t ordinal);

void Close(Library library);

}  // namespace vistrel
