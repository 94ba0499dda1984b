// The event source: one descriptor for every window of every console, so
// that a program with a message loop of its own can wait for their events
// in that loop, between updates as during them.
#pragma once

#include <cstdint>
#include <string>

namespace vtr {

// The source's descriptor: readable while any descriptor it watches is,
// or while a wake is due, made on first use and then the same for the
// process's life, whatever backends come and go. -1 where there is none.
int event_source();

// Why event_source() is -1, for an error: empty on a system that has no
// such descriptor at all (its programs pump libvtr after each pass of
// their message loop instead, and vtr_event_fd answers -1 without an
// error).
std::string event_source_failure();

// Adds a backend's descriptor (-1: none) to those the source watches; one
// watched already (consoles share a connection) is fine, and a descriptor
// that is closed leaves the source by itself.
void watch_events(int descriptor);

// Stops watching a descriptor that stays open but will bring no more
// events (a connection whose other end is gone is readable for ever).
void forget_events(int descriptor);

// Makes the source readable once ms milliseconds have passed (0: at once)
// and until take_wake: for a console with work due that no descriptor
// shows (events its window system has read already, a step it takes once
// its program has left it alone). Of several wakes the earliest holds.
// Does nothing where there is no source.
void wake_events_in(int32_t ms);

// Ends a wake that is due or pending: vtr_handle_events takes it first,
// and what the consoles still have due asks for a wake again.
void take_wake();

}  // namespace vtr
