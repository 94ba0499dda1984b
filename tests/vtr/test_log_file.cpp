// The log file's safe open (log_file.h), in each system's own file calls:
// what a plain file gets, and what is refused, and why.
#include "log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_system.h"

namespace vtr::log {
namespace {

namespace fs = std::filesystem;

class LogFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("vtr-log-file-") +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The path as libvtr takes paths: UTF-8.
  static std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
  }

  // Opens path as the log, writes text and closes it; why it was refused.
  static std::string write(const fs::path& path, bool empty, const char* text) {
    std::string why;
    std::FILE* file = open_log_file(utf8(path), empty, why);
    if (!file) return why;
    std::fputs(text, file);
    std::fclose(file);
    return "";
  }

  static std::string read(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

// A name beyond ASCII must reach the file system as the same characters.
TEST_F(LogFileTest, APlainFileIsMadeThenAppendedToOrEmptied) {
  const fs::path log = dir_ / u8"journal-\u00e9\u65e5.log";
  EXPECT_EQ(write(log, true, "one\n"), "");
  ASSERT_TRUE(fs::exists(log)) << "not made under its own name";
  EXPECT_EQ(write(log, false, "two\n"), "");
  EXPECT_EQ(read(log), "one\ntwo\n");
  EXPECT_EQ(write(log, true, "three\n"), "");
  EXPECT_EQ(read(log), "three\n");
}

TEST_F(LogFileTest, WhatIsNoPlainFileOnDiskIsRefused) {
  const struct {
    const char* name;
    fs::path path;
    std::string why;  // the reason, or how it starts
  } cases[] = {
      {"the null device", test_system::kNullDevice, "not a regular file"},
      {"a folder", dir_, "cannot open: "},
      {"a file in a missing folder", dir_ / "missing" / "x.log", "cannot open: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string why = write(c.path, true, "x\n");
    EXPECT_EQ(why.substr(0, c.why.size()), c.why) << why;
    if (c.why.ends_with(": ")) {
      EXPECT_GT(why.size(), c.why.size()) << "the system's reason";
    }
  }
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// A link planted where the log goes would have the log empty its target.
TEST_F(LogFileTest, ASymbolicLinkIsRefusedAndItsTargetKept) {
  std::ofstream(dir_ / "precious") << "keep me\n";
  std::error_code error;
  fs::create_symlink(dir_ / "precious", dir_ / "link.log", error);
  if (error) GTEST_SKIP() << "this system makes no symbolic link here: " << error.message();
  EXPECT_EQ(write(dir_ / "link.log", true, "x\n"),
            "is a symbolic link, which the log does not follow");
  EXPECT_EQ(read(dir_ / "precious"), "keep me\n");
}

}  // namespace
}  // namespace vtr::log
