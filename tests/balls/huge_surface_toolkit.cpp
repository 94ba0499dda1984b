// A toolkit whose surface claims to be 65536 x 65536 pixels, more than a
// 32-bit pixel count holds, so that the frame loop's checked arithmetic
// throws in the first frame. It counts the surface's locks so that a test can
// see the surface left unlocked.
#include <cstdint>

namespace {

std::uint32_t pixels[16];
std::int32_t locks = 0;

std::int32_t Huge(std::uint32_t) { return 65536; }
void* Lock(std::uint32_t) {
  ++locks;
  return pixels;
}
std::int32_t Unlock(std::uint32_t) {
  --locks;
  return 1;
}
std::int32_t Fine(std::uint32_t) { return 1; }
std::int32_t Copy(std::uint32_t, std::uint32_t) { return 1; }
std::int32_t NoKey(std::uint32_t) { return 0; }

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t huge_surface_locks() { return locks; }

// The frame loop's calls answer as their types say; every other ordinal the
// binding asks for gets one that the test never calls.
extern "C" __attribute__((visibility("default"))) void* vtr_ordinal(std::int32_t ordinal) {
  switch (ordinal) {
    case 138: return reinterpret_cast<void*>(Lock);
    case 139: return reinterpret_cast<void*>(Unlock);
    case 150:
    case 151: return reinterpret_cast<void*>(Huge);
    case 136: return reinterpret_cast<void*>(Copy);
    case 44: return reinterpret_cast<void*>(NoKey);
    default: return reinterpret_cast<void*>(Fine);
  }
}
