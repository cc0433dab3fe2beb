// Sorting byte-string keys fast: the order of n keys by their unsigned bytes, keys that compare
// equal in the order they came. Keys of one length up to 16 bytes, as the indexes hold them, are
// sorted by a radix sort over their bytes; others by comparing their first 16 bytes as two numbers.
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
