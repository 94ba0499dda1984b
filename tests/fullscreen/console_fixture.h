// A test's console on the sdl2 backend, with the program's 32-bit format:
// made by SetUp, destroyed by TearDown.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "serving.h"
#include "vtr.h"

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
