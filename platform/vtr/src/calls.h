// The toolkit's calls: ordinal, name (as the log and messages give it) and
// whether a program makes it every frame (see the recurring-error rule in
// errors.h).
#pragma once

#include <cstdint>

namespace vtr {

struct CallInfo {
  int32_t ordinal;
  const char* name;
  bool per_frame;
};

namespace calls {
inline constexpr CallInfo console_create{30, "ConsoleCreate", false};
inline constexpr CallInfo console_destroy{31, "ConsoleDestroy", false};
inline constexpr CallInfo console_option{33, "ConsoleOption", false};
inline constexpr CallInfo console_mode{34, "ConsoleMode", false};
inline constexpr CallInfo console_open_format{36, "ConsoleOpenFormat", false};
inline constexpr CallInfo console_open_mode{38, "ConsoleOpenMode", false};
inline constexpr CallInfo console_close{39, "ConsoleClose", false};
inline constexpr CallInfo console_update{42, "ConsoleUpdate", true};
inline constexpr CallInfo console_key{44, "ConsoleKey", true};
inline constexpr CallInfo console_read{45, "ConsoleRead", true};
inline constexpr CallInfo event_fd{46, "EventFd", false};
inline constexpr CallInfo handle_events{47, "HandleEvents", true};
inline constexpr CallInfo console_width{60, "ConsoleWidth", true};
inline constexpr CallInfo console_height{61, "ConsoleHeight", true};
inline constexpr CallInfo error_report{89, "ErrorReport", false};
inline constexpr CallInfo error_text{90, "ErrorText", false};
inline constexpr CallInfo set_error_handler{93, "SetErrorHandler", false};
inline constexpr CallInfo format_create_direct{96, "FormatCreateDirect", false};
inline constexpr CallInfo format_destroy{97, "FormatDestroy", false};
inline constexpr CallInfo format_bits{102, "FormatBits", false};
inline constexpr CallInfo mode_valid{119, "ModeValid", false};
inline constexpr CallInfo mode_width{120, "ModeWidth", false};
inline constexpr CallInfo mode_height{121, "ModeHeight", false};
inline constexpr CallInfo mode_format{122, "ModeFormat", false};
inline constexpr CallInfo surface_create{134, "SurfaceCreate", false};
inline constexpr CallInfo surface_destroy{135, "SurfaceDestroy", false};
inline constexpr CallInfo surface_copy{136, "SurfaceCopy", true};
inline constexpr CallInfo surface_lock{138, "SurfaceLock", true};
inline constexpr CallInfo surface_unlock{139, "SurfaceUnlock", true};
inline constexpr CallInfo surface_width{150, "SurfaceWidth", true};
inline constexpr CallInfo surface_height{151, "SurfaceHeight", true};
inline constexpr CallInfo memory_frame{200, "vtr_memory_frame", false};
inline constexpr CallInfo memory_press_key{201, "vtr_memory_press_key", false};
}  // namespace calls

}  // namespace vtr
