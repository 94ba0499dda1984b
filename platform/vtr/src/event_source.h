// The event source: one descriptor for every window of every console, so
// that a program with a message loop of its own can wait for their events
// in that loop, between updates as during them.
#pragma once

#include <string>

namespace vtr {

// The source's descriptor: readable while any descriptor it watches is,
// made on first use and then the same for the process's life, whatever
// backends come and go. -1 where there is none.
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

}  // namespace vtr
