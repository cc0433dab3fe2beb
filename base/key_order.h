// Sorting byte-string keys fast: the order of n keys by their unsigned bytes, keys that compare
// equal in the order they came. The keys lie packed, one every `stride` bytes, each the first
// `key_length` bytes of its place. Keys of up to 16 bytes (as the indexes hold them) are sorted by
// a radix sort of their positions, byte by byte from the last: it needs no copy of the keys, only
// two arrays of positions, and a byte all keys share takes no pass. Longer keys are compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zarn {

// Positions 0 to n - 1, n = packed.size() / stride, ordered by their keys, a stable order.
std::vector<std::uint32_t> key_order(std::string_view packed, std::size_t stride,
                                     std::size_t key_length);

}  // namespace zarn
