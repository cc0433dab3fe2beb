// A fixed array whose elements are reached by their own numbers, First to Last, as the hand-over
// block numbers them (pool 0-800, category_table 0-255, state_conditions 1-5, ...). Indexing takes
// the number as an int and checks it: a number outside the range throws std::out_of_range instead
// of reading or writing past the array. Iteration runs over the numbered elements only.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace zarn {

template <class T, int First, int Last>
class NumberedArray {
  static_assert(First <= Last, "an empty numbered array");

 public:
  static constexpr int first = First;
  static constexpr int last = Last;

  T& operator[](int n) { return items_[slot(n)]; }
  const T& operator[](int n) const { return items_[slot(n)]; }

  // Whether n numbers an element.
  static constexpr bool holds(int n) { return n >= First && n <= Last; }

  static constexpr std::size_t size() { return static_cast<std::size_t>(Last - First + 1); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  void fill(const T& value) { items_.fill(value); }

  friend bool operator==(const NumberedArray&, const NumberedArray&) = default;

 private:
  static std::size_t slot(int n) {
    if (!holds(n)) [[unlikely]]
      out_of_range(n);
    return static_cast<std::size_t>(n - First);
  }
  // Kept out of line, so that the check of every index stays small enough to inline.
  [[noreturn]] [[gnu::noinline, gnu::cold]] static void out_of_range(int n) {
    throw std::out_of_range("element " + std::to_string(n) + " of an array numbered " +
                            std::to_string(First) + "-" + std::to_string(Last));
  }

  std::array<T, static_cast<std::size_t>(Last - First + 1)> items_{};
};

}  // namespace zarn
