#include "base/key_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace zarn {
namespace {

// The order key_order must give: a stable sort by unsigned bytes.
std::vector<std::uint32_t> expected_order(const std::vector<std::string>& keys) {
  std::vector<std::uint32_t> order(keys.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return std::string_view(keys[a]).compare(keys[b]) < 0;  // char_traits<char> compares unsigned
  });
  return order;
}

std::vector<std::uint32_t> order_of(const std::vector<std::string>& keys) {
  return key_order(keys.size(), [&](std::size_t i) { return std::string_view(keys[i]); });
}

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

TEST(KeyOrder, SortsByUnsignedBytesKeepingEqualKeysInTheOrderTheyCame) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"nothing", {}},
      {"one key", {"A"}},
      {"all equal", {"AB", "AB", "AB", "AB"}},
      {"empty keys", {"", "", ""}},
      {"equal keys among others", {"B1", "A1", "B1", "A1", "B1", "A0"}},
      {"differ only in the last of 15 bytes",
       {"AUTHORSMITH000" + bytes({2}), "AUTHORSMITH000" + bytes({1}), "AUTHORSMITH000" + bytes({2}),
        "AUTHORSMITH000" + bytes({0})}},
      {"differ only in byte 16",
       {"0123456789ABCDE" + bytes({9}), "0123456789ABCDE" + bytes({3}),
        "0123456789ABCDE" + bytes({9})}},
      {"differ only in byte 9 (the second half)",
       {"12345678" + bytes({200}) + "xyz", "12345678" + bytes({7}) + "xyz",
        "12345678" + bytes({200}) + "xyz"}},
      {"bytes above 127 after those below",
       {bytes({0x80, 0}), bytes({0x7F, 0}), bytes({0xFF, 0}), bytes({0x00, 0}), bytes({0x80, 0})}},
      {"NUL bytes within keys", {bytes({'A', 0, 1}), bytes({'A', 0, 0}), bytes({'A', 1, 0})}},
      {"keys of different lengths", {"AB", "A", "ABC", "", "AB", "B"}},
      {"a key a prefix of a longer one", {"ABC", "AB", "ABC" + bytes({0}), "AB"}},
      {"longer than 16 bytes, differing late",
       {std::string(20, 'K') + "b", std::string(20, 'K') + "a", std::string(20, 'K') + "b",
        std::string(16, 'K')}},
  };
  for (const auto& c : cases) EXPECT_EQ(order_of(c.keys), expected_order(c.keys)) << c.what;
}

TEST(KeyOrder, ManyKeysOfOneLengthAsAnIndexHoldsThem) {
  // Many equal keys and keys that share long beginnings, in every length an index uses.
  std::mt19937 random(24);
  for (std::size_t length : {1u, 2u, 7u, 8u, 9u, 15u, 16u}) {
    std::vector<std::string> keys(5000);
    for (auto& k : keys) {
      k.assign(length, 'Q');
      // Only the last two bytes vary, and among few values, so equal keys abound.
      for (std::size_t b = length >= 2 ? length - 2 : 0; b < length; ++b)
        k[b] = static_cast<char>(random() % 4 * 0x55);
    }
    EXPECT_EQ(order_of(keys), expected_order(keys)) << "length " << length;
  }
}

}  // namespace
}  // namespace zarn
