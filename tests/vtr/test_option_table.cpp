// vtr.h's table of the options is what people read; options.cpp's list is
// what the console parses. The two must name the same texts in the same
// order, and give each value option the same range.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "options.h"

namespace vtr {
namespace {

struct Row {
  std::string text;
  std::string value;  // the value column: "" for a switch, "1..16384", "8, 15,"
};

// The table's rows: in the Options section, each line that starts with a
// quoted text, cut at the columns its heading line gives.
std::vector<Row> documented_options(std::istream& header) {
  std::vector<Row> rows;
  size_t value_column = 0, effect_column = 0;
  bool in_options = false;
  for (std::string line; std::getline(header, line);) {
    if (line == " * Options") in_options = true;
    if (!in_options) continue;
    if (line.rfind(" * text ", 0) == 0) {
      value_column = line.find("value");
      effect_column = line.find("effect");
    } else if (line.rfind(" * -----", 0) == 0 && value_column) {
      break;
    } else if (line.rfind(" * \"", 0) == 0 && value_column) {
      const size_t end = line.find('"', 4);
      std::string value = line.substr(value_column, effect_column - value_column);
      value.erase(value.find_last_not_of(' ') + 1);
      rows.push_back({line.substr(4, end - 4), value});
    }
  }
  return rows;
}

std::vector<std::string> texts(const std::vector<Row>& rows) {
  std::vector<std::string> out;
  for (const Row& row : rows) out.push_back(row.text);
  return out;
}

std::vector<std::string> listed_texts() {
  std::vector<std::string> out;
  for (const OptionText& o : option_list()) out.push_back(o.text);
  return out;
}

TEST(OptionTable, TheManualsTableIsTheListTheConsoleParses) {
  std::ifstream header(VTR_HEADER);
  ASSERT_TRUE(header) << VTR_HEADER;
  const std::vector<Row> documented = documented_options(header);
  ASSERT_EQ(texts(documented), listed_texts());
  for (size_t i = 0; i < documented.size(); ++i) {
    const OptionText& o = option_list()[i];
    const std::string& value = documented[i].value;
    if (!o.takes_value()) {
      EXPECT_EQ(value, "") << o.text << " takes no value";
      continue;
    }
    // A range, or the few numbers it allows (the depths), lowest first.
    const std::string low = std::to_string(o.low);
    EXPECT_TRUE(value == low + ".." + std::to_string(o.high) || value.rfind(low + ",", 0) == 0)
        << o.text << ": the table says " << value << ", the list " << o.low << ".." << o.high;
  }
}

}  // namespace
}  // namespace vtr
