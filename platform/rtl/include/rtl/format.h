// printf-style text formatting into a std::string.
#pragma once

#include <string>

namespace rtl {

// The text printf would write for format and its arguments, for example
// Format("%4d x %4d %s", 640, 480, "32 bits"). The compiler checks the
// arguments against the format: a mismatch is an error in every target that
// links rtl.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace rtl
