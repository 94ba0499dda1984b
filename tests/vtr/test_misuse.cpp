// The toolkit under a hostile or careless caller: handles and error values
// that must never come back to life, a handler that throws, a surface
// destroyed while locked, full handle tables and a call from a second
// thread. Each case broke an earlier build.
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>

#include "errors.h"
#include "vtr_test_support.h"

namespace vtr {
namespace {

using testing_support::take_errors;

class MisuseTest : public testing_support::ToolkitTest {};

// A slot's 12-bit generation used to wrap after 4096 cycles, handing out a
// handle equal to one destroyed long before.
struct CycleCase {
  const char* kind;
  std::function<uint32_t()> create;
  std::function<int32_t(uint32_t)> destroy;
  std::function<int32_t(uint32_t)> use;
};

TEST_F(MisuseTest, ADestroyedHandleNeverComesBack) {
  const vtr_format format = xrgb();
  const CycleCase cases[] = {
      {"surface", [&] { return vtr_surface_create(1, 1, format); }, vtr_surface_destroy,
       vtr_surface_width},
      {"format", [&] { return xrgb(); }, vtr_format_destroy, vtr_format_bits},
  };
  for (const CycleCase& c : cases) {
    SCOPED_TRACE(c.kind);
    const uint32_t first = c.create();
    ASSERT_NE(first, 0u);
    ASSERT_EQ(c.destroy(first), 1);
    std::set<uint32_t> seen{first};
    // Enough cycles to take a slot past its last generation several times
    // over, with a few other slots free in the table.
    for (int i = 0; i < 4096 * 8; ++i) {
      const uint32_t handle = c.create();
      ASSERT_TRUE(seen.insert(handle).second) << "handle came back: " << std::hex << handle;
      ASSERT_EQ(c.destroy(handle), 1);
    }
    EXPECT_EQ(c.use(first), 0);
    const auto errors = take_errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("stale or never made"), std::string::npos) << errors[0];
  }
}

// Error values are 28-bit sequence numbers; running them out used to start
// again from 1, so that an old value named a new message.
TEST(ErrorValuesTest, RunningOutNeverRevivesAnOlderValue) {
  ErrorValues values(ErrorValues::kLastSequence - 3);
  const uint32_t before_last = values.add("before last");
  std::vector<uint32_t> later;
  for (int i = 0; i < 5; ++i) later.push_back(values.add("later " + std::to_string(i)));
  for (uint32_t value : later) {
    EXPECT_NE(value, before_last);
    EXPECT_NE(value & ErrorValues::kLastSequence, 1u);
  }
  ASSERT_NE(values.find(before_last), nullptr);
  EXPECT_EQ(*values.find(before_last), "before last");
  // From the end on every error shares the last value, which names the newest.
  EXPECT_EQ(later.back() & ErrorValues::kLastSequence, ErrorValues::kLastSequence);
  EXPECT_EQ(*values.find(later.back()), "later 4");
}

void throwing_handler(vtr_error) { throw std::runtime_error("from the handler"); }

// An exception from the handler used to unwind out of the toolkit call and
// leave the "inside the handler" flag set: no later error reached a handler.
TEST_F(MisuseTest, AThrowingHandlerIsStoppedAndLaterErrorsStillArrive) {
  vtr_set_error_handler(throwing_handler);
  testing::internal::CaptureStderr();
  int32_t bits = -1;
  EXPECT_NO_THROW(bits = vtr_format_bits(0));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(bits, 0);
  EXPECT_NE(said.find("FormatBits: the error handler threw an exception"), std::string::npos)
      << said;

  vtr_set_error_handler(record_error);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(vtr_surface_width(0), 0);
  const auto errors = take_errors();
  ASSERT_EQ(errors.size(), 1u);  // a per-frame call's message is passed on once
  EXPECT_EQ(errors[0], "SurfaceWidth: surface 0x00000000: no surface (0)");
}

// Destroying a locked surface used to free the pixels the lock handed out.
TEST_F(MisuseTest, ALockedSurfaceIsNotDestroyed) {
  const vtr_surface surface = vtr_surface_create(8, 8, xrgb());
  auto* pixels = static_cast<uint32_t*>(vtr_surface_lock(surface));
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(vtr_surface_destroy(surface), 0);
  auto errors = take_errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "SurfaceDestroy: surface " + testing_support::hex_of(surface) +
                           ": locked; unlock it first");
  pixels[63] = 0x00ABCDEF;  // still the surface's own memory
  EXPECT_EQ(vtr_surface_width(surface), 8);
  EXPECT_EQ(vtr_surface_unlock(surface), 1);
  EXPECT_EQ(vtr_surface_destroy(surface), 1);
  EXPECT_TRUE(take_errors().empty());
}

// With the format table full, ConsoleCreate used to return a console with
// no modes and no error.
TEST_F(MisuseTest, AFullTableIsAnErrorOfTheCallThatHitIt) {
  std::vector<vtr_format> formats;
  for (vtr_format f; (f = xrgb()) != 0;) formats.push_back(f);
  auto errors = take_errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "FormatCreateDirect: too many formats alive");

  EXPECT_EQ(vtr_console_create(), 0u);
  errors = take_errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "ConsoleCreate: too many formats alive");

  for (vtr_format f : formats) vtr_format_destroy(f);
  const vtr_console console = make_console();
  EXPECT_NE(vtr_mode_valid(vtr_console_mode(console, 0)), 0);
}

// Two threads calling the toolkit used to corrupt its heap; now the second
// is refused, without touching the handler, the log or the error values.
TEST_F(MisuseTest, ACallFromASecondThreadIsRefused) {
  const vtr_format format = xrgb();
  testing::internal::CaptureStderr();
  vtr_format made = 1;
  int32_t bits = -1;
  std::thread([&] {
    made = vtr_format_create_direct(32, 0xFF0000, 0xFF00, 0xFF, 0);
    bits = vtr_format_bits(format);
  }).join();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(made, 0u);
  EXPECT_EQ(bits, 0);
  EXPECT_NE(said.find("vtr error: FormatCreateDirect: called from a second thread; libvtr takes "
                      "calls only from the thread of its first call"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("vtr error: FormatBits: called from a second thread"), std::string::npos);
  EXPECT_TRUE(take_errors().empty());
  EXPECT_EQ(vtr_format_bits(format), 32);  // the first thread goes on as before
}

}  // namespace
}  // namespace vtr
