// A test's console on the sdl2 backend, with the program's 32-bit format:
// made by SetUp, destroyed by TearDown; and the event source served as a
// program's message loop serves it between runs.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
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

class ConsoleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("VTR_DISPLAY");
    console = vtr_console_create();
    format = vtr_format_create_direct(32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(console, 0u);
  }
  void TearDown() override {
    if (console) vtr_console_destroy(console);
    vtr_format_destroy(format);
  }

  vtr_console console = 0;
  vtr_format format = 0;
};
