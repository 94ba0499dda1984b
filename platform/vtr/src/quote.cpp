/*
 * Builds the quoted text in one pass, byte by byte.
 */
#include "quote.h"

#include <cstdio>

namespace vtr {

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would otherwise compare below 0x20 and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace vtr
