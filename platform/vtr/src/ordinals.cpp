// The ordinal table: every call of VTR_CALLS by its number, for programs
// that bind the toolkit by number.
#include <iterator>

#include "calls.h"
#include "vtr.h"

namespace vtr {
namespace {

struct Entry {
  const CallInfo& call;
  void* function;
};

template <class F>
void* address(F* function) {
  return reinterpret_cast<void*>(function);
}

const Entry kOrdinals[] = {
#define VTR_ORDINAL_ENTRY(ordinal, name, function, every_frame) \
  {calls::function, address(vtr_##function)},
    VTR_CALLS(VTR_ORDINAL_ENTRY)
#undef VTR_ORDINAL_ENTRY
};

// Each ordinal once: the list gives them in increasing order.
constexpr int32_t kNumbers[] = {
#define VTR_ORDINAL_NUMBER(ordinal, name, function, every_frame) ordinal,
    VTR_CALLS(VTR_ORDINAL_NUMBER)
#undef VTR_ORDINAL_NUMBER
};
constexpr bool increasing() {
  for (size_t i = 1; i < std::size(kNumbers); ++i)
    if (kNumbers[i] <= kNumbers[i - 1]) return false;
  return true;
}
static_assert(increasing(), "VTR_CALLS gives each ordinal once, in increasing order");

}  // namespace
}  // namespace vtr

extern "C" VTR_API void* vtr_ordinal(int32_t ordinal) {
  for (const vtr::Entry& e : vtr::kOrdinals)
    if (e.call.ordinal == ordinal) return e.function;
  return nullptr;
}
