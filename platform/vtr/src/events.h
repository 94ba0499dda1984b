// The event source: one descriptor for every window of every console, so
// that a program with a message loop of its own can wait for their events
// in that loop, between updates as during them.
#pragma once

namespace vtr {

// Adds a backend's descriptor (-1: none) to those the event source watches.
void watch_events(int descriptor);

}  // namespace vtr
