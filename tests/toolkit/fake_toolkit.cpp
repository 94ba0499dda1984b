// A toolkit that lacks one ordinal (61, ConsoleHeight), for the binding's
// message about it.
#include <cstdint>

namespace {
int32_t nothing() { return 0; }
}  // namespace

extern "C" __attribute__((visibility("default"))) void* vtr_ordinal(int32_t ordinal) {
  return ordinal == 61 ? nullptr : reinterpret_cast<void*>(nothing);
}
