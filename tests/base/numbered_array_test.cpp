/*
 * Pins an array indexed from a chosen first number, whose bounds are checked on every access tried
 * here.
 */
#include "base/numbered_array.h"

#include <gtest/gtest.h>

#include <numeric>

namespace zarn {
namespace {

TEST(NumberedArray, ElementsAreReachedByTheirOwnNumbersAndNoOthers) {
  NumberedArray<int, 1, 5> a;
  for (int n = 1; n <= 5; ++n) a[n] = n * 10;
  EXPECT_EQ(a[1], 10);
  EXPECT_EQ(a[5], 50);
  EXPECT_EQ(std::accumulate(a.begin(), a.end(), 0), 150)
      << "iteration covers the numbered elements";
  EXPECT_EQ(a.size(), 5u);
  for (int n : {0, 6, -1}) EXPECT_THROW(a[n], std::out_of_range) << n;

  // The second bound is the last number, not a count: 0 to 4 makes five elements.
  const NumberedArray<int, 0, 4> zero_based{};
  EXPECT_EQ(zero_based[0], 0) << "elements start value-initialised";
  EXPECT_THROW(zero_based[5], std::out_of_range);
}

}  // namespace
}  // namespace zarn
