// Checked integer arithmetic.
//
// A result that does not fit its type throws OverflowError, a standard
// exception, so whatever catches std::exception reports it with its message.
#pragma once

#include <concepts>
#include <cstdint>
#include <stdexcept>

namespace rtl {

class OverflowError : public std::overflow_error {
 public:
  OverflowError() : std::overflow_error("Integer overflow") {}
};

template <std::integral T>
T CheckedAdd(T a, T b) {
  T sum;
  if (__builtin_add_overflow(a, b, &sum)) throw OverflowError();
  return sum;
}

template <std::integral T>
T CheckedMul(T a, T b) {
  T product;
  if (__builtin_mul_overflow(a, b, &product)) throw OverflowError();
  return product;
}

}  // namespace rtl
