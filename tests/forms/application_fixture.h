// A fixture with the program's application, initialised on the display (an
// X display, or the desktop under wine, which needs one too).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "forms/forms.h"

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "the forms tests need an X display";
    application = std::make_unique<forms::TApplication>();
    forms::Application->Initialize();
  }
  void TearDown() override { application.reset(); }

  std::unique_ptr<forms::TApplication> application;
};
