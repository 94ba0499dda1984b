// The message loop's watch of other descriptors: a library's own display
// connection is served by the program's loop through it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "application_fixture.h"
#include "forms/forms.h"

namespace {

using forms::Application;

class DescriptorWatch : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    ASSERT_EQ(pipe(ends), 0);
  }
  void TearDown() override {
    ApplicationTest::TearDown();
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

}  // namespace
