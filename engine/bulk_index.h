// An index built whole from its entries in key order, as a reorganization lays out a new file:
// every leaf filled up to the node capacity and chained left to right, every level above filled
// the same way with the highest key of each child and the child's record number, until one node
// is left, the root. The nodes take consecutive records: the root first (an index's root is its
// first record), then each level below it, the leaves last, so that a scan of the index reads its
// leaves in record order. The bytes are those the index operations write: the object number and
// the record mark, the level, the next leaf (or, in an inner node, the cursor at its first entry),
// the end position, the entries, blanks to the end of the record.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/layouts.h"

namespace zarn::engine {

class PackedIndex {
 public:
  // The shape of an index of `entries` entries (0: a single empty leaf) under description d.
  PackedIndex(const layout::ObjectDescription& d, std::size_t entries);

  // Levels, 1 for a single leaf; more than the description allows means the index cannot be
  // built (fits() is false).
  int height() const { return static_cast<int>(nodes_.size()); }
  bool fits() const { return height() <= levels_; }
  // Records the nodes take.
  int records() const;

  // Writes the nodes for `sorted`, the entries in ascending order, each exactly the leaf entry
  // length, the root at record `first`: put(record number, 255 bytes) in record order.
  void write(std::string_view sorted, int first,
             const std::function<void(int, std::string_view)>& put) const;

 private:
  int object_, mark_, capacity_, entry_, key_, levels_;
  std::size_t entries_ = 0;
  std::size_t per_leaf_ = 0, per_inner_ = 0;
  std::vector<std::size_t> nodes_;  // nodes of each level, leaves first
};

}  // namespace zarn::engine
