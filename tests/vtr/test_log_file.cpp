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

// A link planted where the log goes would have the log empty the file it
// names.
TEST_F(LogFileTest, ALinkIsRefusedAndTheFileItNamesKept) {
  const struct {
    const char* name;
    void (*make)(const fs::path& target, const fs::path& link, std::error_code& error);
    const char* why;
  } cases[] = {
      {"a symbolic link",
       [](const fs::path& target, const fs::path& link, std::error_code& error) {
         fs::create_symlink(target, link, error);
       },
       "is a symbolic link, which the log does not follow"},
      {"a hard link",
       [](const fs::path& target, const fs::path& link, std::error_code& error) {
         fs::create_hard_link(target, link, error);
       },
       "has other names (hard links), which the log does not write"},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path precious = dir_ / "precious", link = dir_ / "link.log";
    fs::remove(link);
    std::ofstream(precious) << "keep me\n";
    std::error_code error;
    c.make(precious, link, error);
    if (error) continue;  // the system makes none here
    ++made;
    EXPECT_EQ(write(link, true, "x\n"), c.why);
    EXPECT_EQ(read(precious), "keep me\n");
  }
  if (made < 2) GTEST_SKIP()
                << "this system made " << made << " of the 2 links: the rest untried";
}

}  // namespace
}  // namespace vtr::log
