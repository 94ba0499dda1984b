// vtr.dll as a program binds it, by number: for each call of VTR_CALLS,
// GetProcAddress with its ordinal gives the function that its name gives and
// that vtr_ordinal gives for that number; vtr_ordinal itself answers to
// VTR_ORDINAL_ORDINAL; every other number gives nothing, either way.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "vtr.h"

namespace {

using Lookup = void* (*)(int32_t);

// The calls by ordinal, their names as vtr.dll exports them.
const std::map<int32_t, std::string>& calls() {
  static const std::map<int32_t, std::string> listed{
#define VTR_LISTED(ordinal, name, function, every_frame) {ordinal, "vtr_" #function},
      VTR_CALLS(VTR_LISTED)
#undef VTR_LISTED
  };
  return listed;
}

class DllOrdinalsTest : public testing::Test {
 protected:
  // vtr.dll lies beside the test, where Windows looks first.
  static void SetUpTestSuite() { module_ = LoadLibraryA("vtr.dll"); }
  static void TearDownTestSuite() { FreeLibrary(module_); }

  void SetUp() override { ASSERT_NE(module_, nullptr) << "LoadLibrary: error " << GetLastError(); }

  static void* by_number(int32_t ordinal) {
    return reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal)));
  }
  static void* by_name(const std::string& name) {
    return reinterpret_cast<void*>(GetProcAddress(module_, name.c_str()));
  }
  static Lookup lookup() { return reinterpret_cast<Lookup>(by_name("vtr_ordinal")); }

  static HMODULE module_;
};

HMODULE DllOrdinalsTest::module_ = nullptr;

TEST_F(DllOrdinalsTest, EachCallsNumberGivesTheCallItsNameAndVtrOrdinalGive) {
  const Lookup vtr_ordinal = lookup();
  ASSERT_NE(vtr_ordinal, nullptr);
  for (const auto& [ordinal, name] : calls()) {
    SCOPED_TRACE(name + " @" + std::to_string(ordinal));
    void* const function = by_number(ordinal);
    EXPECT_NE(function, nullptr);
    EXPECT_EQ(function, by_name(name));
    EXPECT_EQ(function, vtr_ordinal(ordinal));
  }
}

TEST_F(DllOrdinalsTest, VtrOrdinalAnswersToItsOwnNumber) {
  ASSERT_NE(lookup(), nullptr);
  EXPECT_EQ(by_number(VTR_ORDINAL_ORDINAL), reinterpret_cast<void*>(lookup()));
}

TEST_F(DllOrdinalsTest, OtherNumbersGiveNothing) {
  const Lookup vtr_ordinal = lookup();
  ASSERT_NE(vtr_ordinal, nullptr);
  for (int32_t ordinal = 1; ordinal <= 1000; ++ordinal) {
    if (calls().count(ordinal) != 0) continue;
    SCOPED_TRACE(ordinal);
    EXPECT_EQ(vtr_ordinal(ordinal), nullptr);
    if (ordinal != VTR_ORDINAL_ORDINAL) {
      EXPECT_EQ(by_number(ordinal), nullptr);
    }
  }
}

}  // namespace
