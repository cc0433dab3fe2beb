#include "base/key_order.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace zarn {

namespace {

constexpr std::size_t kRadixLongest = 16;

}  // namespace

std::vector<std::uint32_t> key_order(std::string_view packed, std::size_t stride,
                                     std::size_t key_length) {
  const std::size_t n = stride ? packed.size() / stride : 0;
  key_length = std::min(key_length, stride);
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  auto byte = [&](std::uint32_t i, std::size_t d) {
    return static_cast<unsigned char>(packed[i * stride + d]);
  };
  if (key_length > kRadixLongest) {
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return packed.substr(a * stride, key_length) < packed.substr(b * stride, key_length);
    });
    return order;
  }
  // How often each byte value stands at each place of the keys, in one pass over them; the
  // order does not change what a pass counts.
  std::vector<std::array<std::uint32_t, 256>> counts(key_length);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t d = 0; d < key_length; ++d)
      ++counts[d][byte(static_cast<std::uint32_t>(i), d)];
  std::vector<std::uint32_t> moved(n);
  for (std::size_t d = key_length; d-- > 0;) {
    auto& c = counts[d];
    if (n == 0 || c[byte(0, d)] == n) continue;  // every key has this byte
    std::array<std::uint32_t, 256> start{};
    for (std::size_t v = 1; v < 256; ++v) start[v] = start[v - 1] + c[v - 1];
    for (std::uint32_t i : order) moved[start[byte(i, d)]++] = i;
    order.swap(moved);
  }
  return order;
}

}  // namespace zarn
