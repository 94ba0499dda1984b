// The binding on Windows: the program's load binds vtr.dll from the
// program's own folder (here the stand-in toolkit, built as vtr.dll beside
// the test).
#include <gtest/gtest.h>

#include "Unit_Vistrel.h"
#include "rtl/win32.h"

namespace {

TEST(LoadTime, BindsVtrDllBesideTheProgram) {
  const std::filesystem::path beside = rtl::ModuleFile(nullptr).parent_path() / L"vtr.dll";
  HMODULE loaded = GetModuleHandleW(L"vtr.dll");
  ASSERT_NE(loaded, nullptr) << "vtr.dll was not loaded before main";
  EXPECT_TRUE(std::filesystem::equivalent(rtl::ModuleFile(loaded), beside))
      << rtl::Narrow(rtl::ModuleFile(loaded).wstring());
  EXPECT_EQ(ConsoleWidth(1), 60) << "the operations are the stand-in's";
}

}  // namespace
