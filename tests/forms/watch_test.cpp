// What the message loop serves beside its own windows: the descriptors it
// watches (a library's own display connection), and the handlers it calls
// in each pass (a library whose windows share the loop's message queue).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include <FL/Fl.H>

#include "forms/forms.h"

namespace {

using forms::Application;

class MessageLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "the forms tests need an X display";
    application = std::make_unique<forms::TApplication>();
    Application->Initialize();
  }
  void TearDown() override { application.reset(); }

  std::unique_ptr<forms::TApplication> application;
};

class DescriptorWatch : public MessageLoop {
 protected:
  void SetUp() override {
    MessageLoop::SetUp();
    ASSERT_EQ(pipe(ends), 0);
  }
  void TearDown() override {
    MessageLoop::TearDown();
    close(ends[0]);
    close(ends[1]);
  }

  void Send() { ASSERT_EQ(write(ends[1], "x", 1), 1); }
  // Handles messages as a frame loop does, a few times over.
  void Pump() {
    for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  }
  // A handler that reads what is waiting and counts its calls.
  std::function<void()> Counting(int& calls) {
    return [this, &calls] {
      char byte;
      ASSERT_EQ(read(ends[0], &byte, 1), 1);
      ++calls;
    };
  }

  int ends[2] = {-1, -1};
};

TEST_F(DescriptorWatch, CallsItsHandlerOncePerReadableTurnUntilUnwatched) {
  int calls = 0;
  Application->WatchDescriptor(ends[0], Counting(calls));
  Pump();
  EXPECT_EQ(calls, 0) << "called with nothing to read";
  Send();
  Pump();
  EXPECT_EQ(calls, 1);
  Send();
  Send();
  Pump();
  EXPECT_EQ(calls, 3);

  Application->UnwatchDescriptor(ends[0]);
  Send();
  Pump();
  EXPECT_EQ(calls, 3) << "called after the watch ended";
}

TEST_F(DescriptorWatch, ASecondWatchReplacesTheFirstAndAHandlerMayEndItsOwn) {
  int first = 0, second = 0;
  Application->WatchDescriptor(ends[0], Counting(first));
  Application->WatchDescriptor(ends[0], [&] {
    Counting(second)();
    Application->UnwatchDescriptor(ends[0]);
  });
  Send();
  Send();
  Pump();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1) << "the handler ended its watch at its first call";
}

// Each pass of the loop calls the handler once; an idle loop sleeps in its
// wait instead of passing again and again. Run, with nothing to do but
// show its form and close it on a timer half a second later, makes a few
// passes; a loop that did not wait would make many thousands.
TEST_F(MessageLoop, AfterEachPassCallsItsHandlerOncePerPassAndSleepsWhenIdle) {
  int passes = 0;
  Application->AfterEachPass([&] { ++passes; });
  Application->ProcessMessages();
  EXPECT_EQ(passes, 1);
  Application->ProcessMessages();
  EXPECT_EQ(passes, 2);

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
