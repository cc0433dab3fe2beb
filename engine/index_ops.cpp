// Index operations of the record manager: B+-trees of fixed-length entries compared as byte
// strings, with the last node of every level cached in the pool, the leaf cursor in the
// description, and nothing ever merged or freed.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/engine_errors.h"
#include "engine/record_manager.h"
#include "engine/record_manager_impl.h"

namespace zarn::engine {

namespace {

// Compares n bytes at x and y as unsigned bytes: eight at a time, read high byte first.
int compare_bytes(const char* x, const char* y, std::size_t n) {
  for (; n >= 8; x += 8, y += 8, n -= 8) {
    std::uint64_t a, b;
    std::memcpy(&a, x, 8);
    std::memcpy(&b, y, 8);
    if (a != b) return __builtin_bswap64(a) < __builtin_bswap64(b) ? -1 : 1;
  }
  for (; n > 0; ++x, ++y, --n)
    if (*x != *y) return static_cast<unsigned char>(*x) < static_cast<unsigned char>(*y) ? -1 : 1;
  return 0;
}

// Compares the first len bytes of a with the len bytes of node at 1-based position p, in place
// (either side cut where its text ends, the shorter one lower when they agree).
int compare_key(const Text& a, const Text& node, int p, int len) {
  const std::size_t at = std::min(static_cast<std::size_t>(p - 1), node.size());
  const std::size_t n = static_cast<std::size_t>(len);
  const std::size_t la = std::min(a.size(), n);
  const std::size_t lb = std::min(node.size() - at, n);
  if (int c = compare_bytes(a.data(), node.data() + at, std::min(la, lb))) return c;
  return la < lb ? -1 : la > lb ? 1 : 0;
}

// The first position from p on, in steps of e and below end, whose key (len bytes) is not lower
// than key; end or beyond when there is none.
int seek(const Text& key, const Text& node, int p, int end, int e, int len) {
  if (key.size() >= static_cast<std::size_t>(len)) {
    // Entries that lie whole inside the node: compared without any cutting.
    const int whole = static_cast<int>(node.size()) - len + 1;
    const int stop = std::min(end, whole + 1);
    const auto n = static_cast<std::size_t>(len);
    while (p < stop && compare_bytes(key.data(), node.data() + (p - 1), n) > 0) p += e;
    if (p < stop || p >= end) return p;
  }
  while (p < end && compare_key(key, node, p, len) > 0) p += e;
  return p;
}

bool same_prefix(const Text& a, const Text& b, int len) {
  return std::string_view(a).substr(0, static_cast<std::size_t>(len)) ==
         std::string_view(b).substr(0, static_cast<std::size_t>(len));
}

int end_of(const Text& node) { return byte_at(node, layout::kNodeEndPos); }

}  // namespace

bool RecordManager::trusts_cache() const { return b_.engine_options.trusts_caches; }

RecordManager::Geometry RecordManager::geometry() {
  // A text read turns the object check off (cur_object 0); an index operation still works on
  // the index selected, so that its records are checked and allocated for it.
  if (cur_object == 0) cur_object = impl_->selected;
  const Text& d = desc();
  Geometry g;
  g.capacity = byte_at(d, pos::kNodeCapacity);
  g.entry = byte_at(d, pos::kLeafEntryLength);
  g.key = byte_at(d, pos::kKeyLength);
  g.levels = byte_at(d, pos::kMaxLevels);
  // Every node must take two entries of its level, so that a split leaves both halves non-empty.
  int widest = std::max(g.entry, g.key + 2);
  if (g.key < 1 || g.entry < g.key || g.levels < 1 ||
      g.capacity < layout::kNodeEntriesPos + 2 * widest)
    fail(err::kBadDescription);
  int first = byte_at(d, pos::kNodeCacheOffset) + b_.pool_bounds[kNodeCacheBase];
  if (byte_at(d, pos::kNodeCacheOffset) == 0 || first + g.levels > kLastPoolIndex)
    fail(err::kCacheFull);
  return g;
}

void RecordManager::check_node(const Text& node, int level, const Geometry& g) {
  if (byte_at(node, layout::kNodeLevelPos) != level) fail(err::kNodeLevel);
  int end = end_of(node);
  if (end < layout::kNodeEntriesPos || end > layout::kRecordLength ||
      end > static_cast<int>(node.size()) + 1 ||
      (end - layout::kNodeEntriesPos) % g.length(level) != 0 ||
      (level > 1 && end == layout::kNodeEntriesPos))
    fail(err::kNodeEnd);
}

void RecordManager::check_node_read(const Text& node, int level, const Geometry& g) {
  check_node(node, level, g);
  const int e = g.length(level), end = end_of(node);
  const auto n = static_cast<std::size_t>(g.key);
  for (int p = layout::kNodeEntriesPos + e; p < end; p += e)
    if (compare_bytes(node.data() + (p - 1 - e), node.data() + (p - 1), n) > 0)
      fail(err::kNodeOrder);
}

void RecordManager::read_node(int r, int level, const Geometry& g) {
  int f = slot();
  if (r < 2 || !impl_->io.in_file(f, r)) fail(err::kRecordRange);
  const Text& buf = impl_->io.read(f, r);
  if (byte_at(buf, layout::kObjectPos) != cur_object) fail(err::kWrongObject);
  Text& c = node_cache(level);
  c = buf;
  set_int(c, layout::kRecordNumberPos, r);
  check_node_read(c, level, g);
}

void RecordManager::write_node(Text& node) {
  int f = write_slot();
  int r = int_at(node, layout::kRecordNumberPos);
  if (r < 2 || !impl_->io.in_file(f, r)) fail(err::kRecordRange);
  const Text& d = desc();
  char keep0 = node[0], keep1 = node[1];
  node[0] = static_cast<char>(byte_at(d, pos::kObject));
  node[1] = static_cast<char>(byte_at(d, pos::kRecordMark));
  impl_->io.write(f, r, node, ' ');
  node[0] = keep0;
  node[1] = keep1;
  // The cached node is what the file holds: cut or blank padded to the record.
  node.resize(static_cast<std::size_t>(impl_->io.buffer_length(f)), ' ');
}

void RecordManager::save_position(int level, int p) {
  if (level == 1) set_byte(desc(), pos::kLeafCursor, p);
  else set_byte(node_cache(level), layout::kNodeLinkPos, p);
  impl_->level = level;
  impl_->pos = p;
}

// Reads the next leaf of the cached leaf into the cache. Leaves hold ascending keys along the
// whole chain, so a chain that loops shows itself as a key not above the last one seen; a run of
// empty leaves is bounded by the file's record count.
void RecordManager::cross_leaf(const Geometry& g, int& steps, Text& last_key) {
  Text& leaf = node_cache(1);
  if (++steps > impl_->io.records(slot())) fail(err::kLeafLoop);
  int end = end_of(leaf);
  if (end > layout::kNodeEntriesPos)
    last_key.assign(leaf, static_cast<std::size_t>(end - 1 - g.entry),
                    static_cast<std::size_t>(g.key));
  int next = int_at(leaf, layout::kNodeLinkPos);
  read_node(next, 1, g);
  if (end_of(leaf) > layout::kNodeEntriesPos && !last_key.empty() &&
      compare_key(last_key, leaf, layout::kNodeEntriesPos, g.key) >= 0)
    fail(err::kLeafLoop);
  set_byte(desc(), pos::kLeafCursor, layout::kNodeEntriesPos);
}

void RecordManager::scan_leaf(const Geometry& g, const Text& key, Cross cross) {
  Text& leaf = node_cache(1);
  int steps = 0;
  Text last_key;
  int p = layout::kNodeEntriesPos;
  rec_no = 1;
  for (;;) {
    int end = end_of(leaf);
    p = seek(key, leaf, p, end, g.entry, g.key);
    if (p < end) {
      save_position(1, p);
      found_entry.assign(leaf, static_cast<std::size_t>(p - 1), static_cast<std::size_t>(g.entry));
      return;
    }
    bool go_on =
        cross == Cross::All || (cross == Cross::EmptyLeaves && end == layout::kNodeEntriesPos);
    if (!go_on || int_at(leaf, layout::kNodeLinkPos) == 0) break;
    cross_leaf(g, steps, last_key);
    p = layout::kNodeEntriesPos;
  }
  rec_no = -1;
  save_position(1, p);  // the cursor stays with the cached leaf: at its end
  found_entry.clear();
}

void RecordManager::search(Text& key, int mode, Cross cross) {
  Geometry g = geometry();
  int height = byte_at(desc(), pos::kHeight);
  for (int attempt = 0;; ++attempt) {
    if (height != 0) {
      // The root must be in the cache at its level; a cache emptied behind the description
      // makes the search read it again.
      const Text& root = node_cache(height);
      if (height > g.levels || root.size() < layout::kNodeEntriesPos ||
          byte_at(root, layout::kNodeLevelPos) != height ||
          (int_at(desc(), pos::kRoot) > 0 &&
           int_at(root, layout::kRecordNumberPos) != int_at(desc(), pos::kRoot)))
        height = 0;
    }
    if (height != 0) break;
    impl_->owner = -1;
    read_first_record();
    if (rec_no < 1) {
      if (attempt > 0) fail(err::kHeaderFull);
      // The index has no record yet: its root is a new, empty leaf.
      allocate_record();
      Text leaf = layout::IndexNode::empty_leaf(rec_no).bytes();
      write_node(leaf);
      continue;
    }
    height = byte_at(rec_image, layout::kNodeLevelPos);
    if (height < 1 || height > g.levels) fail(err::kNodeLevel);
    Text& c = node_cache(height);
    c = rec_image;
    check_node_read(c, height, g);
    set_byte(desc(), pos::kHeight, height);
    break;
  }

  key.resize(static_cast<std::size_t>(g.entry), mode == 0 ? ' ' : '\0');
  for (int level = height; level > 1; --level) {
    Text& node = node_cache(level);
    int e = g.length(level);
    int end = end_of(node);
    int p = layout::kNodeEntriesPos;
    p = seek(key, node, p, end, e, g.key);
    if (p >= end) p -= e;  // above every key: the last child
    save_position(level, p);
    int child = int_at(node, p + g.key);
    const Text& cached = node_cache(level - 1);
    bool trusted = impl_->owner > 0 && cached.size() >= layout::kNodeEntriesPos &&
                   int_at(cached, layout::kRecordNumberPos) == child &&
                   byte_at(cached, layout::kNodeLevelPos) == level - 1;
    if (!trusted) read_node(child, level - 1, g);
  }
  scan_leaf(g, key, cross);
}

bool RecordManager::decide(const Text& key, int mode, const Geometry& g) {
  if (rec_no < 1) return false;
  if (mode > 0) return same_prefix(key, found_entry, mode);
  if (mode < 0) return true;
  return found_entry.size() >= static_cast<std::size_t>(g.key) &&
         same_prefix(key, found_entry, g.key);
}

void RecordManager::found() {
  key_text = found_entry;
  node_cache(0) = found_entry;
  match_len = 0;
  impl_->owner = impl_->desc_index;
  rec_no = 1;
}

void RecordManager::not_found() {
  rec_no = -1;
  match_len = 0;
  impl_->owner = 0;
}

void RecordManager::find(Cross cross, int mode) {
  ensure_open();
  Geometry g = geometry();
  search(key_text, mode, cross);
  if (decide(key_text, mode, g)) found();
  else not_found();
}

void RecordManager::find_key() {
  int mode = match_len < 0 ? -1 : match_len;
  find(setting_.search_crosses_empty_leaves_only ? Cross::EmptyLeaves : Cross::All, mode);
}

void RecordManager::next_key() {
  int mode = match_len <= 0 ? -1 : match_len;
  ensure_open();
  Geometry g = geometry();
  Text& leaf = node_cache(1);
  if (leaf.empty()) {
    // No cursor in this run yet: the first entry not lower than the previous one.
    find(Cross::All, mode);
    return;
  }
  check_node(leaf, 1, g);
  int end = end_of(leaf);
  int p = byte_at(desc(), pos::kLeafCursor);
  if (p < layout::kNodeEntriesPos || p > end || (p - layout::kNodeEntriesPos) % g.entry != 0)
    p = end;
  p += g.entry;
  if (p >= end) {
    int steps = 0;
    Text last_key;
    do {
      if (int_at(leaf, layout::kNodeLinkPos) == 0) {
        not_found();
        return;
      }
      cross_leaf(g, steps, last_key);
    } while (end_of(leaf) == layout::kNodeEntriesPos);
    p = layout::kNodeEntriesPos;
  }
  found_entry.assign(leaf, static_cast<std::size_t>(p - 1), static_cast<std::size_t>(g.entry));
  save_position(1, p);
  rec_no = 1;
  if (decide(key_text, mode, g)) found();
  else not_found();
}

void RecordManager::finish_update(const Text& entry, int level, int last_written, int mode) {
  if (level > 1) {
    // Put the cursor back on the entry's leaf, unless the cached leaf and cursor already hold it
    // (an insert that did not split its leaf): the search would find the same place.
    const Text& leaf = node_cache(1);
    int p = byte_at(desc(), pos::kLeafCursor);
    int key = byte_at(desc(), pos::kKeyLength);
    bool there = p >= layout::kNodeEntriesPos && p < end_of(leaf) && !entry.empty() &&
                 std::string_view(leaf).substr(static_cast<std::size_t>(p - 1),
                                               static_cast<std::size_t>(key)) ==
                     std::string_view(entry).substr(0, static_cast<std::size_t>(key));
    if (!there) {
      Text again = entry;
      search(again, mode, Cross::None);
    }
    impl_->level = 1;
    impl_->pos = byte_at(desc(), pos::kLeafCursor);
    rec_no = 1;
  } else {
    rec_no = last_written;
  }
  found_entry = entry;
  key_text = entry;
  node_cache(0) = entry;
  match_len = 0;
  impl_->owner = impl_->desc_index;
}

void RecordManager::insert_key() {
  ensure_open();
  Geometry g = geometry();
  if (!trusts_cache()) set_byte(desc(), pos::kHeight, 0);
  int mode = match_len;
  search(key_text, mode, Cross::None);
  const Text entry = key_text;
  if (!found_entry.empty() && same_prefix(found_entry, entry, g.key)) {
    rec_no = -1;  // already present: nothing changes
    match_len = 0;
    return;
  }
  const int height = byte_at(desc(), pos::kHeight);
  Text pending = entry;  // the entry or separator still to be inserted on this level
  Text replace;          // the separator to overwrite at p on this level
  int level = 1, p = impl_->pos, last_written = 0;
  auto last_key_of = [&](const Text& node, int lv) {
    return node.substr(static_cast<std::size_t>(end_of(node) - 1 - g.length(lv)),
                       static_cast<std::size_t>(g.key)) +
           int_text(int_at(node, layout::kRecordNumberPos));
  };
  for (;;) {
    Text& node = node_cache(level);
    const int e = g.length(level);
    bool go_up = false;
    bool highest_changed = false;  // the separator replaced was the node's last entry
    if (!replace.empty()) {
      highest_changed = p == end_of(node) - e;
      node.replace(static_cast<std::size_t>(p - 1), replace.size(), replace);
      write_node(node);
      last_written = int_at(node, layout::kRecordNumberPos);
      save_position(level, p);
    }
    if (pending.empty()) {
      if (level == height) break;
      replace = last_key_of(node, level);
      go_up = true;
    } else if (end_of(node) + static_cast<int>(pending.size()) <= g.capacity) {
      int end = end_of(node);
      bool appended = p == end;
      node.insert(static_cast<std::size_t>(p - 1), pending);
      set_byte(node, layout::kNodeEndPos, end + static_cast<int>(pending.size()));
      save_position(level, p);
      write_node(node);
      last_written = int_at(node, layout::kRecordNumberPos);
      pending.clear();
      // The node's highest key changed: its separator above changes with it.
      if (!(appended || highest_changed) || level == height) break;
      replace = last_key_of(node, level);
      go_up = true;
    } else {
      // Split: an entry past the end goes alone into the new right node, so ascending inserts
      // fill their leaves; otherwise the node is cut in the middle.
      allocate_record();
      const int right_no = rec_no;
      const Text old = node;
      const int end = end_of(old);
      const int s = p == end ? end : layout::kNodeEntriesPos + e * (g.capacity / e / 2);
      Text left = old.substr(0, static_cast<std::size_t>(s - 1));
      bool into_left = s > p;
      if (into_left) left.insert(static_cast<std::size_t>(p - 1), pending);
      set_int(left, layout::kNodeLinkPos, right_no);
      set_byte(left, layout::kNodeEndPos, static_cast<int>(left.size()) + 1);
      Text left_sep = last_key_of(left, level);
      write_node(left);
      Text right = int_text(right_no) + old.substr(2, 4) +
                   old.substr(static_cast<std::size_t>(s - 1), static_cast<std::size_t>(end - s));
      if (!into_left) {
        p = p - s + layout::kNodeEntriesPos;
        right.insert(static_cast<std::size_t>(p - 1), pending);
      }
      set_byte(right, layout::kNodeEndPos, static_cast<int>(right.size()) + 1);
      node = std::move(right);  // the right part becomes the cached node of this level
      write_node(node);
      last_written = right_no;
      save_position(level, p);
      pending = std::move(left_sep);
      replace = last_key_of(node, level);
      go_up = true;
    }
    if (!go_up) break;

    ++level;
    if (level > g.levels) fail(err::kLevelLimit);
    if (level <= height) {
      const Text& up = node_cache(level);
      p = byte_at(up, layout::kNodeLinkPos);
      int ue = g.length(level);
      if (p < layout::kNodeEntriesPos || p >= end_of(up) || (p - layout::kNodeEntriesPos) % ue != 0)
        fail(err::kNodeEnd);
      continue;
    }
    // The root split: its left part moves to a new record and the root becomes the new top.
    const int root = int_at(desc(), pos::kRoot);
    if (int_at(pending, static_cast<int>(pending.size()) - 1) != root) fail(err::kRootMismatch);
    if (!impl_->io.in_file(slot(), root)) fail(err::kRecordRange);
    Text moved = impl_->io.read(slot(), root);
    if (byte_at(moved, layout::kObjectPos) != cur_object) fail(err::kWrongObject);
    allocate_record();
    const int moved_no = rec_no;
    set_int(moved, layout::kRecordNumberPos, moved_no);
    write_node(moved);
    Text& top = node_cache(level);
    // Two entries: the moved left part under the pending key, and the replaced right part; the
    // saved cursor stands on the second.
    layout::IndexNode fresh;
    fresh.head = root;
    fresh.level = level;
    fresh.entry_length = g.key + 2;
    fresh.link = layout::kNodeEntriesPos + fresh.entry_length;
    fresh.entries = {pending.substr(0, static_cast<std::size_t>(g.key)) + int_text(moved_no),
                     replace};
    top = fresh.bytes();
    set_byte(desc(), pos::kHeight, level);
    save_position(level, fresh.link);
    write_node(top);
    last_written = root;
    break;
  }
  finish_update(entry, level, last_written, mode);
}

std::optional<Text> RecordManager::search_for_update(const Geometry& g, int& mode) {
  if (!trusts_cache()) set_byte(desc(), pos::kHeight, 0);
  mode = match_len;
  search(key_text, mode, Cross::None);
  if (found_entry.empty() || !same_prefix(found_entry, key_text, g.key)) {
    not_found();
    return std::nullopt;
  }
  return key_text;
}

void RecordManager::replace_key() {
  ensure_open();
  Geometry g = geometry();
  int mode = 0;
  const auto found = search_for_update(g, mode);
  if (!found) return;
  const Text& entry = *found;
  Text& leaf = node_cache(1);
  int p = impl_->pos;
  leaf.replace(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(g.entry),
               entry.substr(0, static_cast<std::size_t>(g.entry)));
  save_position(1, p);
  write_node(leaf);
  finish_update(entry, 1, int_at(leaf, layout::kRecordNumberPos), mode);
}

void RecordManager::delete_key() {
  if (!setting_.delete_allowed) fail(err::kNoDelete);
  ensure_open();
  Geometry g = geometry();
  int mode = 0;
  const auto found = search_for_update(g, mode);
  if (!found) return;
  const Text& entry = *found;
  const int height = byte_at(desc(), pos::kHeight);
  Text& leaf = node_cache(1);
  int p = impl_->pos;
  const int new_end = end_of(leaf) - g.entry;
  set_byte(leaf, layout::kNodeEndPos, new_end);
  if (p < new_end) {
    // Later entries move one entry to the left; the bytes after the new end stay as they were.
    for (int i = p; i < new_end; ++i)
      leaf[static_cast<std::size_t>(i - 1)] = leaf[static_cast<std::size_t>(i - 1 + g.entry)];
    save_position(1, p);
    write_node(leaf);
    finish_update(entry, 1, int_at(leaf, layout::kRecordNumberPos), mode);
    return;
  }
  // The last entry went: the node's highest key changes, and with it the separators above it.
  leaf.resize(static_cast<std::size_t>(p - 1));
  Text sep;
  if (p > layout::kNodeEntriesPos) {
    p -= g.entry;
    sep = leaf.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(g.key));
  }
  save_position(1, p);
  write_node(leaf);
  int last_written = int_at(leaf, layout::kRecordNumberPos);
  int level = 1;
  while (level < height) {
    ++level;
    Text& node = node_cache(level);
    const int e = g.length(level);
    p = byte_at(node, layout::kNodeLinkPos);
    if (p < layout::kNodeEntriesPos || p >= end_of(node) || (p - layout::kNodeEntriesPos) % e != 0)
      fail(err::kNodeEnd);
    bool changed = !sep.empty();
    if (changed) node.replace(static_cast<std::size_t>(p - 1), sep.size(), sep);
    bool last = p == end_of(node) - e;
    if (last || changed) {
      save_position(level, p);
      write_node(node);
      last_written = int_at(node, layout::kRecordNumberPos);
    }
    if (!last) break;
  }
  finish_update(entry, level, last_written, mode);
}

bool RecordManager::insert(std::string_view entry) {
  key_text = Text(entry);
  match_len = 0;
  insert_key();
  return rec_no > 0;
}

bool RecordManager::replace(std::string_view entry) {
  key_text = Text(entry);
  match_len = 0;
  replace_key();
  return rec_no > 0;
}

bool RecordManager::erase(std::string_view entry) {
  key_text = Text(entry);
  match_len = 0;
  delete_key();
  return rec_no > 0;
}

}  // namespace zarn::engine
