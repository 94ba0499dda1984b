// What the tests ask of the system that each system words its own way:
// one file per system, chosen by the build.
#pragma once

namespace test_system {

// Sets the environment variable name to value for this process (and what
// it starts), or removes it when value is nullptr; false when it cannot.
bool set_env(const char* name, const char* value);

// The null device's path: /dev/null, NUL.
extern const char* const kNullDevice;

// Whether the system gives libvtr an event descriptor (vtr_event_fd).
extern const bool kHasEventSource;

// True when the descriptor is readable now, without waiting; false for -1.
bool readable_now(int descriptor);

}  // namespace test_system
