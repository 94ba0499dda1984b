// Checked integer arithmetic and checked indexing.
//
// An arithmetic result that does not fit its type throws OverflowError; an
// index outside its array throws RangeError. Both are standard exceptions, so
// whatever catches std::exception reports them with their message.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>

namespace rtl {

class OverflowError : public std::overflow_error {
 public:
  OverflowError() : std::overflow_error("Integer overflow") {}
};

class RangeError : public std::out_of_range {
 public:
  RangeError() : std::out_of_range("Range check error") {}
};

template <std::integral T>
T CheckedAdd(T a, T b) {
  T sum;
  if (__builtin_add_overflow(a, b, &sum)) throw OverflowError();
  return sum;
}

template <std::integral T>
T CheckedSub(T a, T b) {
  T difference;
  if (__builtin_sub_overflow(a, b, &difference)) throw OverflowError();
  return difference;
}

template <std::integral T>
T CheckedMul(T a, T b) {
  T product;
  if (__builtin_mul_overflow(a, b, &product)) throw OverflowError();
  return product;
}

// Element index of array (a built-in array or any sized container with []),
// after checking that 0 <= index < its size.
template <class Array>
decltype(auto) At(Array& array, std::int64_t index) {
  if (index < 0 || static_cast<std::uint64_t>(index) >= std::size(array)) throw RangeError();
  return array[static_cast<std::size_t>(index)];
}

}  // namespace rtl
