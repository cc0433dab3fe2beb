/*
 * Parks and activates the thought lists by swapping whole strings with the marker, so one marker
 * moves among the three fields and each list's position is copied along with it.
 */
#include "thoughts/thought_lists.h"

#include <utility>

#include "kernel/system_error.h"

namespace zarn::thoughts {

std::optional<Text> list_switch(Session& s, std::string_view code) {
  HandoverBlock& b = s.block;
  if (b.collected != kMarker) {
    if (b.prior_list == kMarker) {
      std::swap(b.prior_list, b.collected);
      b.prior_pos = b.collected_pos;
    } else if (b.kept_list == kMarker) {
      std::swap(b.kept_list, b.collected);
      b.kept_pos = b.collected_pos;
    } else {
      system_error(s, 560, 0);
    }
  }
  if (code.empty()) return std::nullopt;
  if (code == "G") {
    std::swap(b.kept_list, b.collected);
    b.collected_pos = b.kept_pos;
  } else {
    std::swap(b.prior_list, b.collected);
    b.collected_pos = b.prior_pos;
  }
  return list_label(b);
}

// The step of two keeps a match on entry boundaries: in the bytes 1 2 3 4, the number 2 3 is not
// found. A trailing odd byte is ignored.
std::optional<std::size_t> list_position(std::string_view list, std::string_view t) {
  for (std::size_t i = 0; i + 1 < list.size(); i += 2)
    if (list.compare(i, 2, t) == 0) return i;
  return std::nullopt;
}

Text list_label(const HandoverBlock& b) {
  return b.prior_list == kMarker ? kSelectionLabel : kCollectionLabel;
}

}  // namespace zarn::thoughts
