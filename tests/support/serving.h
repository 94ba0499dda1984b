// The event source served as a program's message loop serves it between
// runs: libvtr's events handled whenever its descriptor is readable, and
// only then.
#pragma once

#include <poll.h>

#include <chrono>
#include <functional>

#include "vtr.h"

// Handles the consoles' events whenever the event source is readable, and
// only then, until test holds or limit passes; whether it held.
inline bool serving_until(const std::function<bool()>& test,
                          std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  pollfd source{vtr_event_fd(), POLLIN, 0};
  do {
    if (poll(&source, 1, 20) == 1) vtr_handle_events();
    if (test()) return true;
  } while (std::chrono::steady_clock::now() < end);
  return false;
}
