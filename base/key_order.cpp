#include "base/key_order.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace zarn {

std::vector<std::uint32_t> key_order(std::size_t n,
                                     const std::function<std::string_view(std::size_t)>& key) {
  struct Place {
    std::uint64_t high = 0, low = 0;  // the key's first 16 bytes, high byte first, 0 past its end
    std::uint32_t i = 0;              // where it came
    std::uint16_t length = 0;         // its length, up to 16: a shorter key comes first
    bool longer = false;              // it goes on past 16 bytes
  };
  std::vector<Place> places(n);
  for (std::size_t i = 0; i < n; ++i) {
    Place& p = places[i];
    const std::string_view k = key(i);
    p.i = static_cast<std::uint32_t>(i);
    p.length = static_cast<std::uint16_t>(std::min<std::size_t>(k.size(), 16));
    p.longer = k.size() > 16;
    for (std::size_t b = 0; b < p.length; ++b)
      (b < 8 ? p.high : p.low) |= std::uint64_t{static_cast<unsigned char>(k[b])} << (8 * (7 - b % 8));
  }
  // Keys of one length up to 16 bytes (as an index's are): a radix sort, byte by byte from the
  // last, each pass keeping the order of the one before, so that equal keys stay in the order
  // they came; a byte all keys share takes no pass.
  const bool radix = n > 0 && std::all_of(places.begin(), places.end(), [&](const Place& p) {
    return !p.longer && p.length == places[0].length;
  });
  if (radix) {
    std::vector<Place> moved(n);
    for (int d = 15; d >= 0; --d) {
      auto digit = [d](const Place& p) {
        return static_cast<std::size_t>(
            (d < 8 ? p.high >> (8 * (7 - d)) : p.low >> (8 * (15 - d))) & 0xFF);
      };
      std::array<std::size_t, 257> start{};
      for (const Place& p : places) ++start[digit(p) + 1];
      if (start[digit(places[0]) + 1] == n) continue;
      for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
      for (const Place& p : places) moved[start[digit(p)]++] = p;
      places.swap(moved);
    }
  } else {
    std::sort(places.begin(), places.end(), [&](const Place& a, const Place& b) {
      if (std::tie(a.high, a.low, a.length) != std::tie(b.high, b.low, b.length))
        return std::tie(a.high, a.low, a.length) < std::tie(b.high, b.low, b.length);
      if (a.longer || b.longer) {
        const int c = key(a.i).substr(16).compare(key(b.i).substr(16));
        if (c != 0) return c < 0;
      }
      return a.i < b.i;
    });
  }
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = places[i].i;
  return order;
}

}  // namespace zarn
