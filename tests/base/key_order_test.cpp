#include "base/key_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace zarn {
namespace {

// The order key_order must give: a stable sort of the keys by unsigned bytes, each key the first
// key_length bytes of its place.
std::vector<std::uint32_t> expected_order(const std::vector<std::string>& places,
                                          std::size_t key_length) {
  std::vector<std::uint32_t> order(places.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    // char_traits<char> compares as unsigned char
    return std::string_view(places[a]).substr(0, key_length) <
           std::string_view(places[b]).substr(0, key_length);
  });
  return order;
}

// The places packed one after another, as the callers hold them.
std::vector<std::uint32_t> order_of(const std::vector<std::string>& places,
                                    std::size_t key_length) {
  std::string packed;
  for (const auto& p : places) packed += p;
  const std::size_t stride = places.empty() ? 1 : places[0].size();
  return key_order(packed, stride, key_length);
}

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

TEST(KeyOrder, SortsByUnsignedBytesKeepingEqualKeysInTheOrderTheyCame) {
  struct Case {
    const char* what;
    std::vector<std::string> places;  // all of one length
    std::size_t key_length;
  };
  const std::string k15 = "AUTHORSMITH000";
  const std::vector<Case> cases = {
      {"nothing", {}, 2},
      {"one key", {"A"}, 1},
      {"all equal", {"AB", "AB", "AB", "AB"}, 2},
      {"keys of no length", {"x", "y", "z"}, 0},
      {"equal keys among others", {"B1", "A1", "B1", "A1", "B1", "A0"}, 2},
      {"differ only in the last of 15 bytes",
       {k15 + bytes({2}), k15 + bytes({1}), k15 + bytes({2}), k15 + bytes({0})},
       15},
      {"differ only in byte 16",
       {"0123456789ABCDE" + bytes({9}), "0123456789ABCDE" + bytes({3}),
        "0123456789ABCDE" + bytes({9})},
       16},
      {"differ only in byte 9",
       {"12345678" + bytes({200}) + "xyz", "12345678" + bytes({7}) + "xyz",
        "12345678" + bytes({200}) + "xyz"},
       12},
      {"bytes above 127 after those below",
       {bytes({0x80, 0}), bytes({0x7F, 0}), bytes({0xFF, 0}), bytes({0x00, 0}), bytes({0x80, 0})},
       2},
      {"NUL bytes within keys", {bytes({'A', 0, 1}), bytes({'A', 0, 0}), bytes({'A', 1, 0})}, 3},
      // An entry is its key and what follows it: only the key orders.
      {"bytes after the key do not count", {"B9", "A9", "B1", "A1", "B5"}, 1},
      {"longer than 16 bytes, differing late",
       {std::string(20, 'K') + "b", std::string(20, 'K') + "a", std::string(20, 'K') + "b",
        std::string(19, 'K') + "Ab"},
       21},
  };
  for (const auto& c : cases)
    EXPECT_EQ(order_of(c.places, c.key_length), expected_order(c.places, c.key_length)) << c.what;
}

TEST(KeyOrder, ManyEntriesOfOneLengthAsAnIndexHoldsThem) {
  // Many equal keys and keys that share long middles, in every length an index uses, each entry
  // its key and two bytes more that must not order it.
  std::mt19937 random(24);
  auto some = [&] { return static_cast<char>(random() % 4 * 0x55); };
  for (std::size_t length : {1u, 2u, 7u, 8u, 9u, 15u, 16u}) {
    std::vector<std::string> places(5000);
    for (auto& p : places) {
      p.assign(length, 'Q');
      // The first byte and the last two vary, among few values, so that equal keys abound.
      p[0] = some();
      for (std::size_t b = length >= 2 ? length - 2 : 0; b < length; ++b) p[b] = some();
      p += some();
      p += some();
    }
    EXPECT_EQ(order_of(places, length), expected_order(places, length)) << "length " << length;
  }
}

}  // namespace
}  // namespace zarn
