// The binding on every platform, against a stand-in toolkit that answers
// each call with its ordinal: every operation reaches the call its ordinal
// names, and a missing library or ordinal is named and changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "Unit_Vistrel.h"
#include "VistrelLibrary.h"

namespace {

uint32_t handled = 0;
void KeepError(uint32_t error) { handled = error; }

// Each test binds the stand-in first; the program's own toolkit (bound at
// load) is bound again afterwards, for the tests that run next in the
// same process.
class Binding : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(VistrelBind(FAKE_TOOLKIT, error)) << error;
  }
  void TearDown() override {
    std::string error;
    EXPECT_TRUE(VistrelBind(vistrel::kLibraryFile, error)) << error;
  }
};

struct Operation {
  int32_t ordinal;
  const char* name;
  std::function<int64_t()> call;
};

// The calls that return nothing answer through the error handler.
const Operation kOperations[] = {
    {30, "ConsoleCreate", [] { return ConsoleCreate(); }},
    {31, "ConsoleDestroy", [] { return ConsoleDestroy(1); }},
    {33, "ConsoleOption", [] { return ConsoleOption(1, "windowed output"); }},
    {34, "ConsoleMode", [] { return ConsoleMode(1, 0); }},
    {36, "ConsoleOpenFormat", [] { return ConsoleOpenFormat(1, "title", 1, 0); }},
    {38, "ConsoleOpenMode", [] { return ConsoleOpenMode(1, "title", 1, 0); }},
    {39, "ConsoleClose", [] { return ConsoleClose(1); }},
    {42, "ConsoleUpdate", [] { return ConsoleUpdate(1); }},
    {44, "ConsoleKey", [] { return ConsoleKey(1); }},
    {46, "EventFd", [] { return EventFd(); }},
    {47, "HandleEvents", [] { return HandleEvents(); }},
    {60, "ConsoleWidth", [] { return ConsoleWidth(1); }},
    {61, "ConsoleHeight", [] { return ConsoleHeight(1); }},
    {89, "ErrorReport", [] { ErrorReport(1); return handled; }},
    {93, "SetErrorHandler", [] { SetErrorHandler(KeepError); return handled; }},
    {96, "FormatCreateDirect", [] { return FormatCreateDirect(32, 0xFF0000, 0xFF00, 0xFF, 0); }},
    {97, "FormatDestroy", [] { return FormatDestroy(1); }},
    {102, "FormatBits", [] { return FormatBits(1); }},
    {119, "ModeValid", [] { return ModeValid(1); }},
    {120, "ModeWidth", [] { return ModeWidth(1); }},
    {121, "ModeHeight", [] { return ModeHeight(1); }},
    {122, "ModeFormat", [] { return ModeFormat(1); }},
    {134, "SurfaceCreate", [] { return SurfaceCreate(1, 1, 1); }},
    {135, "SurfaceDestroy", [] { return SurfaceDestroy(1); }},
    {136, "SurfaceCopy", [] { return SurfaceCopy(1, 1); }},
    {138, "SurfaceLock", [] { return reinterpret_cast<intptr_t>(SurfaceLock(1)); }},
    {139, "SurfaceUnlock", [] { return SurfaceUnlock(1); }},
    {150, "SurfaceWidth", [] { return SurfaceWidth(1); }},
    {151, "SurfaceHeight", [] { return SurfaceHeight(1); }},
};

TEST_F(Binding, EachOperationReachesTheCallAtItsOrdinal) {
  SetErrorHandler(KeepError);  // the handler for ErrorReport's answer
  for (const Operation& operation : kOperations) {
    handled = 0;
    EXPECT_EQ(operation.call(), operation.ordinal) << operation.name;
  }
  SetErrorHandler(nullptr);
}

// The stand-in's kind of file (".so", ".dll"), for files that are not there.
std::string LibraryExtension() { return std::filesystem::path(FAKE_TOOLKIT).extension().string(); }

// A failed bind keeps the operations the binding had.
TEST_F(Binding, AMissingLibraryOrOrdinalIsNamedAndChangesNothing) {
  struct Failure {
    std::string file;
    std::string named;  // what the message says besides the file's name
  };
  const Failure failures[] = {
      {"vtr-absent" + LibraryExtension(), "cannot load the pixel toolkit"},
      {FAKE_TOOLKIT_LACKING_61, "has no ordinal 61 (ConsoleHeight)"},
  };
  for (const Failure& failure : failures) {
    std::string error;
    EXPECT_FALSE(VistrelBind(failure.file.c_str(), error)) << failure.file;
    EXPECT_NE(error.find(failure.named), std::string::npos) << error;
    EXPECT_NE(error.find(std::filesystem::path(failure.file).filename().string()), std::string::npos)
        << error;
    EXPECT_EQ(ConsoleHeight(1), 61) << "the earlier binding still holds after " << failure.file;
  }
}

// A bare name is never looked for in the current directory: a library
// planted there is not loaded in the toolkit's place.
TEST_F(Binding, ABareNameIsNotLoadedFromTheCurrentDirectory) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::path(testing::TempDir()) / ("vistrel-planted-" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  const std::string planted = "planted-vtr" + LibraryExtension();
  fs::copy_file(FAKE_TOOLKIT, folder / planted);
  const fs::path before = fs::current_path();
  fs::current_path(folder);

  std::string error;
  EXPECT_FALSE(VistrelBind(planted.c_str(), error)) << "loaded from the current directory";
  EXPECT_TRUE(VistrelBind(("./" + planted).c_str(), error)) << "a path to it loads it: " << error;

  fs::current_path(before);
  std::error_code kept;  // Windows keeps a loaded library's file
  fs::remove_all(folder, kept);
}

}  // namespace
