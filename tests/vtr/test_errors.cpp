// Handles and errors: every kind of bad handle is a clear error (never a
// crash), error values live for the last 256 errors, the recurring-error
// rule of the per-frame calls, and stderr when no handler is installed.
#include <functional>

#include "vtr_test_support.h"

namespace vtr {
namespace {

using testing_support::take_errors;

// Feeds the library's calls bad handles and closed consoles, and checks what each failure returns
// and which error it raises. Errors reach the tests through a handler that fills a shared list;
// take_errors() hands that list over and empties it, so each count covers only the calls since the
// last take. Most tests read messages, while those about error values first install record_value,
// which stores the number as text to be parsed back. The last tests replace or remove the handler
// and capture stderr instead.
class ErrorsTest : public testing_support::ToolkitTest {};

// A handler that records the error values themselves, not their messages.
void record_value(vtr_error error) { reported().push_back(std::to_string(error)); }

// Calls of each kind given a handle of another kind, 0, or a stale one.
struct BadHandleCase {
  const char* name;
  // Returns int64_t so one comparison with 0 fits every entry, whatever the call's own type;
  // SurfaceLock's pointer is first turned into a bool.
  std::function<int64_t(uint32_t)> call;
  // The word the message uses for the expected handle; the test also picks its wrong and stale
  // handles by it.
  const char* kind;
};

const BadHandleCase kBadHandleCalls[] = {
    {"SurfaceLock", [](uint32_t h) { return vtr_surface_lock(h) != nullptr; }, "surface"},
    {"SurfaceWidth", [](uint32_t h) { return vtr_surface_width(h); }, "surface"},
    {"SurfaceDestroy", [](uint32_t h) { return vtr_surface_destroy(h); }, "surface"},
    {"FormatBits", [](uint32_t h) { return vtr_format_bits(h); }, "format"},
    {"ModeWidth", [](uint32_t h) { return vtr_mode_width(h); }, "mode"},
    {"ModeFormat", [](uint32_t h) { return vtr_mode_format(h); }, "mode"},
    {"ConsoleOption", [](uint32_t h) { return vtr_console_option(h, "fixed window"); }, "console"},
    {"ConsoleClose", [](uint32_t h) { return vtr_console_close(h); }, "console"},
    {"ConsoleDestroy", [](uint32_t h) { return vtr_console_destroy(h); }, "console"},
    {"ConsoleMode", [](uint32_t h) { return vtr_console_mode(h, 0); }, "console"},
};

TEST_F(ErrorsTest, BadHandlesAreErrorsNamingCallArgumentAndWhy) {
  vtr_console console = make_console();
  vtr_format format = xrgb();
  vtr_surface surface = vtr_surface_create(4, 4, format);
  vtr_surface stale = vtr_surface_create(4, 4, format);
  vtr_surface_destroy(stale);
  vtr_format stale_format = xrgb();
  vtr_format_destroy(stale_format);
  // Drops anything the setup raised, because each bad call below must leave exactly one error.
  take_errors();
  for (const BadHandleCase& c : kBadHandleCalls) {
    std::string kind = c.kind;
    // Any live handle of another kind will do: the surface for console calls, the console for all
    // the rest.
    uint32_t wrong_kind = kind == "console" ? surface : console;
    uint32_t gone = kind == "format" ? stale_format : stale;
    // No console or mode was destroyed above, so these two kinds use made-up numbers that must
    // still be recognised as their own kind and get the "stale or never made" text.
    if (kind == "console" || kind == "mode") gone = kind == "mode" ? 0x30000FFF : 0x10000FFF;
    struct {
      uint32_t handle;
      std::string why;
    } bad[] = {
        {0, "no " + kind + " (0)"},
        {wrong_kind, std::string("handle, not a ") + kind},
        // An error value given where a handle goes used to read "a error handle".
        {0x50000001, "an error handle, not a " + kind},
        {gone, "no such " + kind + " (stale or never made)"},
        {0xF0000001, "no such " + kind},
    };
    for (const auto& b : bad) {
      EXPECT_EQ(c.call(b.handle), 0) << c.name;
      std::vector<std::string> errors = take_errors();
      ASSERT_EQ(errors.size(), 1u) << c.name << " " << b.handle;
      // Searching with rfind from position 0 can match only at the start, so this is a prefix
      // test: the message must open with call, argument kind and handle.
      EXPECT_EQ(errors[0].rfind(std::string(c.name) + ": " + kind + " 0x", 0), 0u) << errors[0];
      EXPECT_NE(errors[0].find(b.why), std::string::npos) << errors[0];
    }
  }
  EXPECT_EQ(vtr_surface_width(surface), 4) << "the good handles still work";
}

TEST_F(ErrorsTest, AReusedSlotDoesNotReviveAStaleHandle) {
  vtr_format format = xrgb();
  vtr_surface old = vtr_surface_create(2, 2, format);
  vtr_surface_destroy(old);
  vtr_surface fresh = vtr_surface_create(3, 3, format);
  // Repeated creating and destroying while fresh stays alive gives the library many chances to
  // hand out old's value again or disturb fresh.
  for (int i = 0; i < 100; ++i) vtr_surface_destroy(vtr_surface_create(1, 1, format));
  EXPECT_NE(old, fresh);
  EXPECT_EQ(vtr_surface_width(old), 0);
  EXPECT_EQ(vtr_surface_width(fresh), 3);
  // The one error comes from asking old for its width.
  EXPECT_EQ(take_errors().size(), 1u);
}

TEST_F(ErrorsTest, ErrorValuesStayValidForTheLast256Errors) {
  std::vector<vtr_error> values;
  vtr_set_error_handler(record_value);
  for (int i = 0; i < 300; ++i) vtr_format_bits(0);
  // Values were stored in decimal, oldest first, so values[299] is the latest error.
  for (const std::string& e : take_errors()) values.push_back(std::stoul(e));
  ASSERT_EQ(values.size(), 300u);
  char text[64];
  EXPECT_EQ(vtr_error_text(values[299], text, sizeof text),
            static_cast<int32_t>(std::string("FormatBits: format 0x00000000: no format (0)").size()));
  EXPECT_STREQ(text, "FormatBits: format 0x00000000: no format (0)");
  // With 300 errors raised, the last 256 are indexes 44 to 299: values[44] must still have its
  // text and values[43] must not.
  EXPECT_GT(vtr_error_text(values[300 - 256], text, sizeof text), 0);
  EXPECT_EQ(vtr_error_text(values[300 - 257], text, sizeof text), 0) << "older than 256 errors";
  EXPECT_EQ(vtr_error_text(0, text, sizeof text), 0);
  EXPECT_EQ(vtr_error_text(0x10000001, text, sizeof text), 0) << "not an error value";
}

TEST_F(ErrorsTest, ErrorTextCutsToTheBufferAndAlwaysTerminates) {
  vtr_set_error_handler(record_value);
  vtr_format_bits(0);
  vtr_error e = std::stoul(take_errors().at(0));
  // Filled with x so that the terminator at index 4 has to come from the call: a size of 5 leaves
  // room for four characters and the zero, while the result is still the full length, 44.
  char small[8] = "xxxxxxx";
  EXPECT_EQ(vtr_error_text(e, small, 5), 44);
  EXPECT_STREQ(small, "Form");
  EXPECT_EQ(vtr_error_text(e, nullptr, 0), 44) << "asks the length alone";
}

TEST_F(ErrorsTest, PerFrameCallsReportAMessageOnceUntilAConsoleOpens) {
  vtr_console console = make_console();
  vtr_surface surface = vtr_surface_create(8, 8, xrgb());
  take_errors();
  for (int frame = 0; frame < 5; ++frame) {
    vtr_surface_copy(surface, console);  // the console is not open
    vtr_console_update(console);
    vtr_console_key(console);
  }
  std::vector<std::string> errors = take_errors();
  // Fifteen failing calls leave three errors, one for each distinct message.
  ASSERT_EQ(errors.size(), 3u) << testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("SurfaceCopy: console"), std::string::npos);
  EXPECT_NE(errors[0].find("not open"), std::string::npos);

  // Another message from the same call is new, and passed on.
  vtr_surface_copy(surface, 0);
  EXPECT_EQ(take_errors().size(), 1u);

  // A successful open makes the library forget which messages it has passed on. Closing again
  // brings back the loop's failure, so the first copy reports and the second stays silent.
  ASSERT_EQ(vtr_console_open_format(console, "t", xrgb(), 0), 1);
  vtr_console_close(console);
  vtr_surface_copy(surface, console);
  vtr_surface_copy(surface, console);
  EXPECT_EQ(take_errors().size(), 1u) << "reported again, once, after an open";
}

TEST_F(ErrorsTest, OtherCallsReportEveryTime) {
  // Three identical messages in a row, which a per-frame call would have reduced to one.
  for (int i = 0; i < 3; ++i) vtr_format_bits(0);
  EXPECT_EQ(take_errors().size(), 3u);
}

TEST_F(ErrorsTest, WithoutAHandlerTheMessageGoesToStderr) {
  vtr_set_error_handler(nullptr);
  testing::internal::CaptureStderr();
  vtr_format_bits(0);
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "vtr error: FormatBits: format 0x00000000: no format (0)\n");
}

TEST_F(ErrorsTest, ReportPrintsTheMessageAndNamesAStaleValue) {
  vtr_set_error_handler(record_value);
  vtr_format_bits(0);
  vtr_error e = std::stoul(take_errors().at(0));
  testing::internal::CaptureStderr();
  // Prints to stderr although a handler is installed; the value 0 has no message, so it gets a
  // line of its own.
  vtr_error_report(e);
  vtr_error_report(0);
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed,
            "vtr error: FormatBits: format 0x00000000: no format (0)\n"
            "vtr error: error 0x00000000: no such error (stale or 0)\n");
  EXPECT_TRUE(take_errors().empty()) << "reporting raises nothing";
}

TEST_F(ErrorsTest, AHandlerMayDestroyTheObjectOfTheFailingCall) {
  // Static so that the lambda can name it without a capture; only a captureless lambda converts to
  // a plain function pointer.
  static vtr_console doomed;
  doomed = make_console();
  consoles_.clear();
  vtr_set_error_handler([](vtr_error) { vtr_console_destroy(doomed); });
  // The handler destroys the console while this call is still failing on it, and the call must
  // still return 0.
  EXPECT_EQ(vtr_console_option(doomed, "no such option"), 0);
  // Now the handler's own call fails: its error goes to stderr, not back
  // into the handler.
  testing::internal::CaptureStderr();
  // The console is already gone, so the open fails and runs the handler, whose destroy then fails
  // as well. That second error would call the handler without end if it were passed back to it.
  EXPECT_EQ(vtr_console_open_format(doomed, "t", 0, 0), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ConsoleDestroy: console"), std::string::npos);
  // Puts the collecting handler back so the last failure lands in the list instead of running the
  // destroying lambda.
  vtr_set_error_handler(record_error);
  EXPECT_EQ(vtr_console_width(doomed), 0);
  EXPECT_EQ(take_errors().size(), 1u);
}

}  // namespace
}  // namespace vtr
