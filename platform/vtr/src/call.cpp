#include "call.h"

#include <cstdio>

namespace vtr {

std::string show(int32_t value) { return std::to_string(value); }

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string show(Hex value) { return hex(value.value); }

std::string show(Text value) {
  if (!value.value) return "NULL";
  std::string text = "\"";
  for (const char* p = value.value; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += *p;
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      text += escaped;
    } else {
      text += *p;
    }
  }
  return text + "\"";
}

std::string show(Address value) {
  if (!value.value) return "NULL";
  char text[24];
  std::snprintf(text, sizeof text, "%p", value.value);
  return text;
}

}  // namespace vtr
