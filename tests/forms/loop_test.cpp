// The message loop's handlers for each pass: a library whose windows share
// the loop's message queue and that has no descriptor to watch (the toolkit
// on Windows) is served through them.
#include <FL/Fl.H>
#include <gtest/gtest.h>

#include "application_fixture.h"
#include "forms/forms.h"

namespace {

using forms::Application;
using MessageLoop = ApplicationTest;

// The first pass of the loop calls the handler once, and so does each pass
// after something was handled; an idle loop sleeps in its wait instead of
// passing again and again. Run, with nothing to do but show its form and
// close it on a timer half a second later, makes a few passes; a loop that
// did not wait would make many thousands.
TEST_F(MessageLoop, AfterEachPassCallsItsHandlerOncePerPassAndSleepsWhenIdle) {
  int passes = 0;
  Application->AfterEachPass([&] { ++passes; });
  Application->ProcessMessages();
  EXPECT_EQ(passes, 1);

  forms::TForm* form = nullptr;
  Application->CreateForm(form);
  passes = 0;
  // Hiding the window as well makes an event that ends the wait the timer
  // ran in, as a user's close does.
  Fl::add_timeout(0.5, [](void* data) {
    auto* closing = static_cast<forms::TForm*>(data);
    closing->Close();
    closing->Hide();
  }, form);
  Application->Run();
  EXPECT_GE(passes, 1);
  EXPECT_LE(passes, 100) << "the loop did not sleep while idle";
}

}  // namespace
