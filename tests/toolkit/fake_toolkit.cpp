// A toolkit that stands in for libvtr in the binding's tests: every call
// of vtr.h, each answering with its own ordinal, so that a test can tell
// which call an operation of the binding reached. The calls that return
// nothing answer through the error handler: installing one calls it with
// 93, and vtr_error_report calls the installed one with 89.
//
// Built with FAKE_TOOLKIT_LACKS=N, the library has no call at ordinal N:
// its ordinal table (vtr_ordinal) answers null for N, and on Windows its
// export table leaves N out (the .def the build writes).
#include <cstdint>

#include "vtr.h"

namespace {

vtr_error_handler handler = nullptr;

void* Pointer(int32_t ordinal) { return reinterpret_cast<void*>(static_cast<intptr_t>(ordinal)); }

}  // namespace

extern "C" {

vtr_console vtr_console_create(void) { return 30; }
int32_t vtr_console_destroy(vtr_console) { return 31; }
int32_t vtr_console_option(vtr_console, const char*) { return 33; }
vtr_mode vtr_console_mode(vtr_console, int32_t) { return 34; }
int32_t vtr_console_open_format(vtr_console, const char*, vtr_format, int32_t) { return 36; }
int32_t vtr_console_open_mode(vtr_console, const char*, vtr_mode, int32_t) { return 38; }
int32_t vtr_console_close(vtr_console) { return 39; }
int32_t vtr_console_update(vtr_console) { return 42; }
int32_t vtr_console_key(vtr_console) { return 44; }
int32_t vtr_console_read(vtr_console) { return 45; }
int32_t vtr_event_fd(void) { return 46; }
int32_t vtr_handle_events(void) { return 47; }
int32_t vtr_console_width(vtr_console) { return 60; }
int32_t vtr_console_height(vtr_console) { return 61; }
void vtr_error_report(vtr_error) {
  if (handler) handler(89);
}
int32_t vtr_error_text(vtr_error, char*, int32_t) { return 90; }
void vtr_set_error_handler(vtr_error_handler installed) {
  handler = installed;
  if (handler) handler(93);
}
vtr_format vtr_format_create_direct(int32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 96; }
int32_t vtr_format_destroy(vtr_format) { return 97; }
int32_t vtr_format_bits(vtr_format) { return 102; }
int32_t vtr_mode_valid(vtr_mode) { return 119; }
int32_t vtr_mode_width(vtr_mode) { return 120; }
int32_t vtr_mode_height(vtr_mode) { return 121; }
vtr_format vtr_mode_format(vtr_mode) { return 122; }
vtr_surface vtr_surface_create(int32_t, int32_t, vtr_format) { return 134; }
int32_t vtr_surface_destroy(vtr_surface) { return 135; }
int32_t vtr_surface_copy(vtr_surface, vtr_console) { return 136; }
void* vtr_surface_lock(vtr_surface) { return Pointer(138); }
int32_t vtr_surface_unlock(vtr_surface) { return 139; }
int32_t vtr_surface_width(vtr_surface) { return 150; }
int32_t vtr_surface_height(vtr_surface) { return 151; }
int vtr_memory_frame(uint32_t, const void**, int32_t*, int32_t*, int32_t*, int32_t*) { return 200; }
int vtr_memory_press_key(uint32_t, int32_t) { return 201; }

void* vtr_ordinal(int32_t ordinal) {
#ifdef FAKE_TOOLKIT_LACKS
  if (ordinal == FAKE_TOOLKIT_LACKS) return nullptr;
#endif
#define FAKE_ORDINAL(number, name, function, every_frame) \
  if (ordinal == number) return reinterpret_cast<void*>(vtr_##function);
  VTR_CALLS(FAKE_ORDINAL)
#undef FAKE_ORDINAL
  return nullptr;
}

}  // extern "C"
