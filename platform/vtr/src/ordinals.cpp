// The ordinal table: every call by its number, for programs that bind the
// toolkit by number.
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
    {calls::console_create, address(vtr_console_create)},
    {calls::console_destroy, address(vtr_console_destroy)},
    {calls::console_option, address(vtr_console_option)},
    {calls::console_mode, address(vtr_console_mode)},
    {calls::console_open_format, address(vtr_console_open_format)},
    {calls::console_open_mode, address(vtr_console_open_mode)},
    {calls::console_close, address(vtr_console_close)},
    {calls::console_update, address(vtr_console_update)},
    {calls::console_key, address(vtr_console_key)},
    {calls::console_read, address(vtr_console_read)},
    {calls::event_fd, address(vtr_event_fd)},
    {calls::handle_events, address(vtr_handle_events)},
    {calls::console_width, address(vtr_console_width)},
    {calls::console_height, address(vtr_console_height)},
    {calls::error_report, address(vtr_error_report)},
    {calls::error_text, address(vtr_error_text)},
    {calls::set_error_handler, address(vtr_set_error_handler)},
    {calls::format_create_direct, address(vtr_format_create_direct)},
    {calls::format_destroy, address(vtr_format_destroy)},
    {calls::format_bits, address(vtr_format_bits)},
    {calls::mode_valid, address(vtr_mode_valid)},
    {calls::mode_width, address(vtr_mode_width)},
    {calls::mode_height, address(vtr_mode_height)},
    {calls::mode_format, address(vtr_mode_format)},
    {calls::surface_create, address(vtr_surface_create)},
    {calls::surface_destroy, address(vtr_surface_destroy)},
    {calls::surface_copy, address(vtr_surface_copy)},
    {calls::surface_lock, address(vtr_surface_lock)},
    {calls::surface_unlock, address(vtr_surface_unlock)},
    {calls::surface_width, address(vtr_surface_width)},
    {calls::surface_height, address(vtr_surface_height)},
    {calls::memory_frame, address(vtr_memory_frame)},
    {calls::memory_press_key, address(vtr_memory_press_key)},
};

}  // namespace
}  // namespace vtr

extern "C" VTR_API void* vtr_ordinal(int32_t ordinal) {
  for (const vtr::Entry& e : vtr::kOrdinals)
    if (e.call.ordinal == ordinal) return e.function;
  return nullptr;
}
