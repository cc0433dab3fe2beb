/*
 * Computes the shape of an index first and writes it afterwards. The constructor counts the nodes
 * of each level from the leaves up, so that height and record count are known before anything is
 * written. write turns these counts into record numbers and puts out the nodes from the root down,
 * taking the keys of inner nodes straight from the sorted entries, so no node is read back.
 */
#include "engine/bulk_index.h"

#include <algorithm>

namespace zarn::engine {

using namespace layout;

PackedIndex::PackedIndex(const ObjectDescription& d, std::size_t entries)
    : object_(d.number),
      mark_(d.record_mark()),
      capacity_(d.node_capacity()),
      entry_(d.leaf_entry_length()),
      key_(d.key_length()),
      levels_(d.max_levels()),
      entries_(entries) {
  // One byte less than the capacity leaves, so that the end position, one past the last entry,
  // still lies within it.
  const int room = std::max(0, std::min(capacity_, kRecordLength) - (kNodeEntriesPos - 1) - 1);
  per_leaf_ = static_cast<std::size_t>(std::max(1, room / std::max(1, entry_)));
  // At least two children to an inner node, or the loop below would never come down to one root.
  per_inner_ = static_cast<std::size_t>(std::max(2, room / (key_ + 2)));
  // Rounds up: 10 entries at 4 to a leaf make 3 leaves; no entries still make one.
  std::size_t n = std::max<std::size_t>(1, (entries + per_leaf_ - 1) / per_leaf_);
  nodes_.push_back(n);
  while (n > 1) {
    n = (n + per_inner_ - 1) / per_inner_;
    nodes_.push_back(n);
  }
}

int PackedIndex::records() const {
  std::size_t all = 0;
  for (std::size_t n : nodes_) all += n;
  return static_cast<int>(all);
}

void PackedIndex::write(std::string_view sorted, int first,
                        const std::function<void(int, std::string_view)>& put) const {
  const std::size_t e = static_cast<std::size_t>(entry_);
  // start[l]: the record of the first node of level l + 1; the root first, the leaves last.
  std::vector<int> start(nodes_.size());
  int r = first;
  for (std::size_t l = nodes_.size(); l-- > 0;) {
    start[l] = r;
    r += static_cast<int>(nodes_[l]);
  }
  // span[l]: leaves under a full node of level l + 1.
  std::vector<std::size_t> span(nodes_.size(), 1);
  for (std::size_t l = 1; l < nodes_.size(); ++l) span[l] = span[l - 1] * per_inner_;
  const std::size_t leaves = nodes_[0];
  // The highest key under node i of level l + 1: the last entry of its last leaf.
  auto highest = [&](std::size_t l, std::size_t i) {
    // Both limits are for the partly filled nodes at the right edge: with 10 entries in leaves of
    // 4, the third leaf would end at entry 12 and is cut to entry 10, index 9.
    const std::size_t last_leaf = std::min(leaves, (i + 1) * span[l]) - 1;
    const std::size_t last = std::min(entries_, (last_leaf + 1) * per_leaf_) - 1;
    return sorted.substr(last * e, static_cast<std::size_t>(key_));
  };

  Text node;
  node.reserve(kRecordLength);
  for (std::size_t l = nodes_.size(); l-- > 0;) {
    const bool leaf = l == 0;
    for (std::size_t j = 0; j < nodes_[l]; ++j) {
      const int at = start[l] + static_cast<int>(j);
      node.assign({static_cast<char>(object_), static_cast<char>(mark_), static_cast<char>(l + 1)});
      if (leaf) node += int_text(j + 1 < leaves ? at + 1 : 0);
      else node += Text{static_cast<char>(kNodeEntriesPos), '\0'};  // the cursor at the first entry
      node += '\0';                                                 // the end position, set below
      if (leaf) {
        const std::size_t from = j * per_leaf_, to = std::min(entries_, from + per_leaf_);
        if (to > from) node.append(sorted.substr(from * e, (to - from) * e));
      } else {
        const std::size_t from = j * per_inner_, to = std::min(nodes_[l - 1], from + per_inner_);
        for (std::size_t i = from; i < to; ++i) {
          node.append(highest(l - 1, i));
          node += int_text(start[l - 1] + static_cast<int>(i));
        }
      }
      // Taken before the blanks are added, since it marks where the entries stop.
      node[static_cast<std::size_t>(kNodeEndPos - 1)] = static_cast<char>(node.size() + 1);
      node.resize(kRecordLength, ' ');
      put(at, node);
    }
  }
}

}  // namespace zarn::engine
