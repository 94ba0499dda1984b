// The toolkit's calls: ordinal, name (as the log and messages give it) and
// whether a program makes it every frame (see the recurring-error rule in
// errors.h), one constant per call of vtr.h's VTR_CALLS list:
// calls::console_create for vtr_console_create.
#pragma once

#include <cstdint>

#include "vtr.h"

namespace vtr {

struct CallInfo {
  int32_t ordinal;
  const char* name;
  bool per_frame;
};

namespace calls {
#define VTR_CALL_INFO(ordinal, name, function, every_frame) \
  inline constexpr CallInfo function{ordinal, #name, every_frame != 0};
VTR_CALLS(VTR_CALL_INFO)
#undef VTR_CALL_INFO
}  // namespace calls

}  // namespace vtr
