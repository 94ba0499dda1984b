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

// True when libvtr's event source (descriptor, vtr_event_fd) is readable
// now or becomes so within ms milliseconds, false once they have passed.
// Where there is no descriptor (Windows: -1), libvtr wakes the program's
// loop with a message on the thread's queue instead: true when one waits.
bool readable_within(int descriptor, int ms);

}  // namespace test_system
