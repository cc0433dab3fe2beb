#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "engine/engine_errors.h"
#include "engine/index_calls.h"
#include "engine/layouts.h"
#include "engine/object_descriptions.h"
#include "engine/record_manager.h"
#include "tests/support/engine_fixture.h"

namespace zarn::engine {
namespace {

using test::EngineSession;
using test::expect_system_error;

constexpr int kAlpha = 68;  // key 15 = entry 15: category, 12-character value, thought record
constexpr int kAlphaKey = 15;
// The data-file header's first object entry.
constexpr int kFirstEntry = layout::DataFileHeader::entry_pos(0);

// An alpha value-index entry: category c, value n as 12 digits, thought record n.
Text entry(int c, int n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%012d", n);
  return chr(c) + digits + int_text(n);
}

struct Index {
  EngineSession& es;
  int object;
  RecordManager& rm() { return es.rm(); }
  int insert(const Text& e) {
    rm().select_file(object);
    rm().key_text = e;
    rm().insert_key();
    return rm().rec_no;
  }
  int remove(const Text& e) {
    rm().select_file(object);
    rm().key_text = e;
    rm().delete_key();
    return rm().rec_no;
  }
  int find(const Text& k, int mode = 0) {
    rm().select_file(object);
    rm().key_text = k;
    rm().match_len = mode;
    rm().find_key();
    return rm().rec_no;
  }
  int next(int mode = 0) {
    rm().match_len = mode;
    rm().next_key();
    return rm().rec_no;
  }
  const Text& desc() { return es.block().pool[512 + object]; }
  int root() { return int_at(desc(), layout::description_pos::kRoot); }
  int height() { return byte_at(desc(), layout::description_pos::kHeight); }
  layout::IndexNode node(int r) {
    const Text& d = desc();
    return layout::IndexNode::parse(
        es.disk_record(es.main_file(), r).substr(0, layout::kRecordLength),
        byte_at(d, layout::description_pos::kLeafEntryLength),
        byte_at(d, layout::description_pos::kKeyLength));
  }
  // The leaves from the leftmost one along the chain.
  std::vector<layout::IndexNode> leaves() {
    int r = root();
    for (auto n = node(r); n.level > 1; n = node(r))
      r = layout::IndexNode::child_of(n.entries.front(),
                                      byte_at(desc(), layout::description_pos::kKeyLength));
    std::vector<layout::IndexNode> out;
    for (; r != 0; r = out.back().next_leaf()) out.push_back(node(r));
    return out;
  }
};

std::vector<std::size_t> leaf_sizes(Index& ix) {
  std::vector<std::size_t> sizes;
  for (const auto& l : ix.leaves()) sizes.push_back(l.entries.size());
  return sizes;
}

TEST(IndexOps, FirstFindCreatesTheRoot) {
  EngineSession es;
  Index ix{es, kAlpha};
  EXPECT_EQ(ix.find("ANY"), -1);
  EXPECT_EQ(es.rm().key_text, pad("ANY", 15));  // padded in place
  int root = ix.root();
  EXPECT_EQ(root, 2);
  EXPECT_EQ(ix.height(), 1);
  Text disk = es.disk_record(es.main_file(), root);
  EXPECT_EQ(mid(disk, 1, layout::kNodeEndPos), chr(68) + chr(0) + chr(1) + int_text(0) + chr(7));
  EXPECT_EQ(mid(disk, layout::kNodeEntriesPos, 249), Text(249, ' '));
  Text h = es.disk_record(es.main_file(), 1);
  EXPECT_EQ(byte_at(h, kFirstEntry), 68);
  EXPECT_EQ(int_at(h, kFirstEntry + layout::kEntryFirstOffset), root);
}

TEST(IndexOps, AscendingInsertsFillLeavesCompletely) {
  EngineSession es;
  Index ix{es, kAlpha};
  for (int n = 1; n <= 40; ++n) ASSERT_GT(ix.insert(entry(1, n)), 0);
  // 16 entries of 15 bytes fill a node of capacity 255 (7 + 240 = 247).
  EXPECT_EQ(leaf_sizes(ix), (std::vector<std::size_t>{16, 16, 8}));
  EXPECT_EQ(ix.height(), 2);
  auto root = ix.node(ix.root());
  ASSERT_EQ(root.entries.size(), 3u);
  EXPECT_EQ(root.entries[0].substr(0, 15), entry(1, 16));
  EXPECT_EQ(root.entries[1].substr(0, 15), entry(1, 32));
  EXPECT_EQ(root.entries[2].substr(0, 15), entry(1, 40));
  for (int n = 1; n <= 40; ++n) EXPECT_EQ(ix.find(entry(1, n)), 1) << n;
}

TEST(IndexOps, MiddleSplitAndFirstRootSplit) {
  EngineSession es;
  Index ix{es, kAlpha};
  for (int n = 2; n <= 32; n += 2) ix.insert(entry(1, n));
  int root = ix.root();
  Text old_root = es.disk_record(es.main_file(), root);
  EXPECT_EQ(byte_at(old_root, layout::kNodeEndPos), 247);
  EXPECT_EQ(ix.height(), 1);

  ASSERT_GT(ix.insert(entry(1, 5)), 0);  // into the middle of the full root leaf
  EXPECT_EQ(ix.root(), root);            // the root keeps its record number
  EXPECT_EQ(ix.height(), 2);
  auto top = ix.node(root);
  EXPECT_EQ(top.level, 2);
  EXPECT_EQ(top.link, 15 + 9);  // cursor on the second entry
  EXPECT_EQ(top.stored_end, 11 + 2 * 15);
  ASSERT_EQ(top.entries.size(), 2u);
  // The new root byte for byte from its level on: the two entries, blanks after them.
  EXPECT_EQ(
      mid(es.disk_record(es.main_file(), root), layout::kNodeLevelPos, 253),
      pad(chr(2) + int_text(15 + 9) + chr(11 + 2 * 15) + top.entries[0] + top.entries[1], 253));
  int left = layout::IndexNode::child_of(top.entries[0], kAlphaKey),
      right = layout::IndexNode::child_of(top.entries[1], kAlphaKey);
  EXPECT_NE(left, root);
  // The split was at 7 + 15 x 8 = 127: eight entries and the new one left, eight right.
  auto l = ix.node(left), r = ix.node(right);
  EXPECT_EQ(l.stored_end, 127 + 15);
  EXPECT_EQ(r.stored_end, 127);
  EXPECT_EQ(l.entries[2], entry(1, 5));
  EXPECT_EQ(l.entries.back(), entry(1, 16));
  EXPECT_EQ(r.entries.front(), entry(1, 18));
  EXPECT_EQ(top.entries[0].substr(0, 15), entry(1, 16));
  EXPECT_EQ(top.entries[1].substr(0, 15), entry(1, 32));
  EXPECT_EQ(l.next_leaf(), right);
  EXPECT_EQ(r.next_leaf(), 0);
  // The left part is the old root's content with the new entry and the new link.
  EXPECT_EQ(mid(es.disk_record(es.main_file(), left), layout::kNodeLevelPos, 1),
            mid(old_root, layout::kNodeLevelPos, 1));
}

TEST(IndexOps, EmptyKeyWithModeMinusOneSkipsEmptyLeaves) {
  EngineSession es;
  Index ix{es, kAlpha};
  for (int n = 1; n <= 40; ++n) ix.insert(entry(1, n));
  for (int n = 1; n <= 32; ++n) ASSERT_GT(ix.remove(entry(1, n)), 0);
  EXPECT_EQ(leaf_sizes(ix), (std::vector<std::size_t>{0, 0, 8}));
  EXPECT_EQ(ix.find("", -1), 1);
  EXPECT_EQ(es.rm().key_text, entry(1, 33));
  for (int n = 34; n <= 40; ++n) {
    ASSERT_EQ(ix.next(), 1);
    EXPECT_EQ(es.rm().key_text, entry(1, n));
  }
  EXPECT_EQ(ix.next(), -1);
  EXPECT_EQ(ix.find(entry(1, 5)), -1);
}

TEST(IndexOps, NextKeyWithPrefixStopsAtTheNextCategory) {
  EngineSession es;
  Index ix{es, kAlpha};
  std::vector<Text> all;
  for (int c = 1; c <= 3; ++c)
    for (int n = 1; n <= 30; ++n) all.push_back(entry(c, n * 7));
  std::mt19937 rng(3);
  std::shuffle(all.begin(), all.end(), rng);
  for (const auto& e : all) ASSERT_GT(ix.insert(e), 0);

  ASSERT_EQ(ix.find(chr(2), 1), 1);
  EXPECT_EQ(es.rm().key_text, entry(2, 7));
  long reads = es.rm().records_read();
  std::vector<Text> got{es.rm().key_text};
  while (ix.next(1) == 1) got.push_back(es.rm().key_text);
  std::vector<Text> want;
  for (int n = 1; n <= 30; ++n) want.push_back(entry(2, n * 7));
  EXPECT_EQ(got, want);
  EXPECT_EQ(es.rm().match_len, 0);
  // One record read for each leaf entered after the first.
  std::size_t leaves_of_2 = 0;
  for (const auto& l : ix.leaves())
    if (std::any_of(l.entries.begin(), l.entries.end(), [](const Text& e) { return e[0] == 2; }))
      ++leaves_of_2;
  EXPECT_LE(es.rm().records_read() - reads, static_cast<long>(leaves_of_2));
}

// The one-step index calls: an exact, prefix or first-not-lower find; the entry after the one found,
// across leaves; every entry in order; nothing where the operation finds nothing.
TEST(IndexCalls, FindNextAndEveryEntryInOneStep) {
  EngineSession es;
  Index ix{es, kAlpha};
  std::vector<Text> all;
  for (int n = 1; n <= 40; ++n) {
    const int category = n < 20 ? 1 : 2;
    ASSERT_GT(ix.insert(entry(category, n)), 0);
    all.push_back(entry(category, n));
  }
  std::sort(all.begin(), all.end());
  RecordManager& rm = es.rm();
  EXPECT_EQ(find_entry(rm, kAlpha, entry(1, 7), 0), entry(1, 7));
  EXPECT_EQ(find_entry(rm, kAlpha, entry(1, 7).substr(0, 12) + "X", 0), std::nullopt);
  EXPECT_EQ(find_entry(rm, kAlpha, chr(2), 1), entry(2, 20));
  EXPECT_EQ(find_entry(rm, kAlpha, chr(3), 1), std::nullopt);
  EXPECT_EQ(find_entry(rm, kAlpha, Text(), -1), all.front());
  EXPECT_EQ(find_entry(rm, kAlpha, entry(1, 16), 0), entry(1, 16));
  EXPECT_EQ(next_entry(rm, kAlpha, entry(1, 16)), entry(1, 17));  // the next leaf
  EXPECT_EQ(find_entry(rm, kAlpha, entry(1, 19), 0), entry(1, 19));
  EXPECT_EQ(next_entry(rm, kAlpha, entry(1, 19)), entry(2, 20));
  EXPECT_EQ(find_entry(rm, kAlpha, all.back(), 0), all.back());
  EXPECT_EQ(next_entry(rm, kAlpha, all.back()), std::nullopt);
  EXPECT_EQ(index_entries(rm, kAlpha), all);
  EXPECT_EQ(index_entries(rm, layout::kDateIndex), std::vector<Text>{});
}

TEST(IndexOps, DeletingALeafsLastEntryUpdatesTheSeparator) {
  EngineSession es;
  Index ix{es, kAlpha};
  for (int n = 1; n <= 40; ++n) ix.insert(entry(1, n));
  ASSERT_GT(ix.remove(entry(1, 16)), 0);
  EXPECT_EQ(ix.node(ix.root()).entries[0].substr(0, 15), entry(1, 15));  // on disk
  ASSERT_GT(ix.remove(entry(1, 32)), 0);
  EXPECT_EQ(ix.node(ix.root()).entries[1].substr(0, 15), entry(1, 31));
  // Emptying a leaf keeps its last separator; the leaf stays in the chain.
  for (int n = 1; n <= 15; ++n) ix.remove(entry(1, n));
  EXPECT_EQ(ix.node(ix.root()).entries[0].substr(0, 15), entry(1, 15));
  EXPECT_EQ(leaf_sizes(ix), (std::vector<std::size_t>{0, 15, 8}));
  EXPECT_EQ(ix.find(entry(1, 1)), -1);
  EXPECT_EQ(ix.find(entry(1, 1), -1), 1);
  EXPECT_EQ(es.rm().key_text, entry(1, 17));
  // New entries below every key go into the empty leaf again.
  ASSERT_GT(ix.insert(entry(1, 0)), 0);
  EXPECT_EQ(leaf_sizes(ix), (std::vector<std::size_t>{1, 15, 8}));
  EXPECT_EQ(ix.node(ix.root()).entries[0].substr(0, 15), entry(1, 0));
}

TEST(IndexOps, DuplicateInsertWritesNothing) {
  EngineSession es;
  Index ix{es, kAlpha};
  for (int n = 1; n <= 40; ++n) ix.insert(entry(1, n));
  for (bool trust : {false, true}) {
    es.trust_cache(trust);
    std::string before = es.file_bytes(es.main_file());
    long writes = es.rm().records_written();
    EXPECT_EQ(ix.insert(entry(1, 20)), -1);
    EXPECT_EQ(ix.insert(entry(1, 40)), -1);
    EXPECT_EQ(es.rm().records_written(), writes);
    EXPECT_EQ(es.file_bytes(es.main_file()), before);
  }
}

TEST(IndexOps, ReplaceOverwritesTheEntry) {
  EngineSession es;
  Index ix{es, 65};  // category index: 12-byte key, 32-byte entry
  ASSERT_GT(ix.insert(pad("BOOKS", 12) + Text(20, 'a')), 0);
  ASSERT_GT(ix.insert(pad("PEOPLE", 12) + Text(20, 'b')), 0);
  auto& rm = es.rm();
  rm.select_file(65);
  rm.key_text = pad("BOOKS", 12) + Text(20, 'z');
  rm.replace_key();
  EXPECT_GT(rm.rec_no, 0);
  EXPECT_EQ(ix.find("BOOKS"), 1);
  EXPECT_EQ(rm.key_text, pad("BOOKS", 12) + Text(20, 'z'));
  rm.key_text = pad("NONE", 12) + Text(20, 'z');
  rm.replace_key();
  EXPECT_EQ(rm.rec_no, -1);
  EXPECT_EQ(ix.find("PEOPLE"), 1);
  EXPECT_EQ(rm.key_text, pad("PEOPLE", 12) + Text(20, 'b'));
}

TEST(IndexOps, FindModes) {
  EngineSession es;
  Index ix{es, kAlpha};
  for (int n = 10; n <= 100; n += 10) ix.insert(entry(4, n));
  EXPECT_EQ(ix.find(entry(4, 30)), 1);
  EXPECT_EQ(ix.find(entry(4, 35)), -1);
  EXPECT_EQ(ix.find(entry(4, 35), -1), 1);
  EXPECT_EQ(es.rm().key_text, entry(4, 40));
  EXPECT_EQ(ix.find(chr(4) + "00000000005", 12), 1);  // 12-byte prefix of 000000000050
  EXPECT_EQ(es.rm().key_text, entry(4, 50));
  EXPECT_EQ(ix.find(chr(5), 1), -1);
  EXPECT_EQ(ix.find(entry(4, 101), -1), -1);
  EXPECT_EQ(es.rm().match_len, 0);
}

TEST(IndexOps, DeleteIsRefusedInZarno) {
  EngineSession es(ModuleKind::O);
  Index ix{es, kAlpha};
  ix.insert(entry(1, 1));
  expect_system_error(es, err::kNoDelete, kAlpha, [&] { ix.remove(entry(1, 1)); });
}

TEST(IndexOps, LevelLimit) {
  EngineSession es;
  es.set_description(kAlpha, index_description(kAlpha, 22, 255, 15, 15, 1));
  Index ix{es, kAlpha};
  for (int n = 1; n <= 16; ++n) ix.insert(entry(1, n));
  expect_system_error(es, err::kLevelLimit, kAlpha, [&] { ix.insert(entry(1, 17)); });
}

TEST(IndexOps, RootSplitWithAWrongRootInTheCache) {
  EngineSession es;
  es.trust_cache(true);
  Index ix{es, kAlpha};
  for (int n = 1; n <= 16; ++n) ix.insert(entry(1, n));
  // The cached root forgotten, the height kept.
  set_int(es.block().pool[512 + kAlpha], layout::description_pos::kRoot, 0);
  expect_system_error(es, err::kRootMismatch, kAlpha, [&] { ix.insert(entry(1, 17)); });
}

TEST(IndexOps, ZarnrSearchDoesNotCrossLeaves) {
  EngineSession es(ModuleKind::R);
  Index ix{es, kAlpha};
  for (int n = 1; n <= 40; ++n) ix.insert(entry(1, n));
  ix.remove(entry(1, 16));
  // A separator above its leaf's highest key, as an index not rebuilt may have it.
  int root = ix.root();
  es.poke(es.main_file(), root, layout::kNodeEntriesPos, entry(1, 16));
  es.rm().release();  // the next search reads the root again
  EXPECT_EQ(ix.find(entry(1, 16), -1), -1);
  auto& m = es.handover(ModuleKind::M);
  (void)m;
  EXPECT_EQ(ix.find(entry(1, 16), -1), 1);
  EXPECT_EQ(es.rm().key_text, entry(1, 17));
}

TEST(IndexOps, CachesSurviveAHandOver) {
  EngineSession es(ModuleKind::O);
  Index ix{es, kAlpha};
  for (int n = 1; n <= 200; ++n) ix.insert(entry(1, n));
  ASSERT_EQ(ix.find(entry(1, 100)), 1);
  int reserved = es.block().pool_bounds[3];

  es.handover(ModuleKind::M);
  long reads = es.rm().records_read();
  ASSERT_EQ(ix.find(entry(1, 101)), 1);  // description and root from the cache: only the leaf
  EXPECT_EQ(es.rm().records_read() - reads, 1);
  EXPECT_EQ(es.block().pool_bounds[3], reserved);  // nothing loaded or reserved again
  reads = es.rm().records_read();
  ASSERT_EQ(ix.find(entry(1, 102)), 1);  // the same region: nothing read
  ASSERT_EQ(ix.find(entry(1, 99)), 1);
  EXPECT_EQ(es.rm().records_read() - reads, 0);

  // The first next-key of a module continues from the cursor in the description.
  es.handover(ModuleKind::O).select_file(kAlpha);
  ASSERT_EQ(ix.next(), 1);
  EXPECT_EQ(es.rm().key_text, entry(1, 100));

  // A single leaf is all cache: a find after a hand-over reads nothing.
  EngineSession small;
  Index iy{small, kAlpha};
  for (int n = 1; n <= 5; ++n) iy.insert(entry(1, n));
  small.handover(ModuleKind::O);
  reads = small.rm().records_read();
  EXPECT_EQ(iy.find(entry(1, 3)), 1);
  EXPECT_EQ(small.rm().records_read(), reads);
}

TEST(IndexOps, UpdatesRereadTheirPathUnlessTheCacheIsTrusted) {
  EngineSession es;
  Index ix{es, kAlpha};
  for (int n = 1; n <= 200; n += 2) ix.insert(entry(1, n));
  ASSERT_EQ(ix.height(), 2);
  ix.find(entry(1, 195));  // the last leaf, which has room
  long reads = es.rm().records_read();
  ix.insert(entry(1, 196));
  EXPECT_EQ(es.rm().records_read() - reads, 2);  // root and leaf from the file
  es.trust_cache(true);
  reads = es.rm().records_read();
  ix.insert(entry(1, 198));
  EXPECT_EQ(es.rm().records_read() - reads, 0);
}

TEST(IndexOps, AnIndexChangedBehindTheCacheIsSeenWithoutS) {
  // Two sessions on one home: the second changes the index; the first, not trusting its cache,
  // sees the change at its next update.
  EngineSession a;
  Index ia{a, kAlpha};
  for (int n = 1; n <= 16; ++n) ia.insert(entry(1, n));
  a.session.commit_step();
  Session other(a.pf.platform());
  test::launcher_block(other, a.app_name, false);
  RecordManager rb(other, a.setting().records);
  rb.select_file(kAlpha);
  rb.key_text = entry(1, 17);
  rb.insert_key();  // splits the root behind a's cache
  ASSERT_GT(rb.rec_no, 0);
  other.commit_step();
  EXPECT_GT(ia.insert(entry(1, 18)), 0);  // a re-reads the root: now two levels
  EXPECT_EQ(ia.height(), 2);
  EXPECT_EQ(ia.find(entry(1, 17)), 1);
  EXPECT_EQ(ia.find(entry(1, 18)), 1);
}

}  // namespace
}  // namespace zarn::engine

namespace zarn::engine {
namespace {

TEST(IndexOps, WorkOnTheSelectedIndexAfterATextRead) {
  EngineSession es;
  Index ix{es, kAlpha};
  for (int n = 1; n <= 16; ++n) ix.insert(entry(1, n));
  auto& rm = es.rm();
  // A text whose reading follows a link turns the object check off.
  rm.select_file(69);
  rm.allocate_record();
  int cont = rm.rec_no;
  rm.write_raw(cont, Text(1, '\0') + chr(69) + int_text(0) + chr(1) + "L" + chr(255));
  rm.select_file(kAlpha);
  rm.start_text = Text(layout::kThoughtLinkPos - 1, '\0') + int_text(cont) + chr(255);
  rm.link_pos = layout::kThoughtLinkPos;
  rm.text_pos = layout::kThoughtTextPos;
  es.block().text_first = 1;
  es.block().text_limit = 10;
  rm.read_text_lines();
  ASSERT_EQ(rm.cur_object, 0);
  rm.key_text = entry(1, 17);
  rm.insert_key();  // splits the root: the new records belong to the index
  EXPECT_GT(rm.rec_no, 0);
  EXPECT_EQ(rm.cur_object, kAlpha);
  EXPECT_EQ(ix.height(), 2);
  EXPECT_EQ(ix.find(entry(1, 17)), 1);
  Text h = es.disk_record(es.main_file(), 1);
  EXPECT_EQ(byte_at(h, kFirstEntry), kAlpha);
  // Root, right part, moved left part.
  EXPECT_EQ(int_at(h, kFirstEntry + layout::kEntryCountOffset), 3);
}

}  // namespace
}  // namespace zarn::engine
