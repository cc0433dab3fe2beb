// Sorting byte-string keys fast: the order of n keys by their unsigned bytes, keys that compare
// equal in the order they came. The first 16 bytes of each key are compared as two numbers, so that
// keys as the indexes hold them (at most 15 bytes) sort without a byte comparison at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace zarn {

// Positions 0 to n - 1 ordered by key(i), a stable order.
std::vector<std::uint32_t> key_order(std::size_t n,
                                     const std::function<std::string_view(std::size_t)>& key);

}  // namespace zarn
