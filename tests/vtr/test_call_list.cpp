// vtr.h writes each call's ordinal twice: in VTR_CALLS, which the library
// and bindings are built from, and at the head of the call's contract,
// which people read. The two must agree for every call.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "vtr.h"

namespace {

std::map<int, std::string> listed_calls() {
  std::map<int, std::string> calls;
#define LISTED(ordinal, name, function, every_frame) calls[ordinal] = "vtr_" #function;
  VTR_CALLS(LISTED)
#undef LISTED
  return calls;
}

// Each "/* NN  contract" comment with the function declared after it.
std::map<int, std::string> documented_calls(const std::string& header) {
  std::map<int, std::string> calls;
  const std::regex contract(R"(/\* (\d+) +[A-Z][^]*?VTR_API [^(]*?\b(vtr_\w+)\()");
  for (std::sregex_iterator it(header.begin(), header.end(), contract), end; it != end; ++it)
    calls[std::stoi((*it)[1])] = (*it)[2];
  return calls;
}

TEST(CallList, EachContractCarriesItsCallsOrdinal) {
  std::ifstream file(VTR_HEADER);
  ASSERT_TRUE(file) << VTR_HEADER;
  std::stringstream header;
  header << file.rdbuf();
  EXPECT_EQ(documented_calls(header.str()), listed_calls());
}

}  // namespace
