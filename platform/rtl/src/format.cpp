#include "rtl/format.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

namespace rtl {
namespace {

// A va_list that is ended however its scope is left.
struct ArgList {
  va_list list;
  ~ArgList() { va_end(list); }
};

}  // namespace

std::string Format(const char* format, ...) {
  ArgList args;
  va_start(args.list, format);
  ArgList measure;
  va_copy(measure.list, args.list);
  const int length = std::vsnprintf(nullptr, 0, format, measure.list);
  if (length < 0) throw std::invalid_argument("Format: the arguments do not fit the format");
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args.list);
  return text;
}

}  // namespace rtl
