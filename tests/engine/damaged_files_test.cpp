// Damaged data files end in the system-error report with the code of the failing check: never a
// crash, an endless loop or a read outside a record.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "engine/engine_errors.h"
#include "engine/layouts.h"
#include "engine/object_descriptions.h"
#include "engine/record_manager.h"
#include "tests/support/engine_fixture.h"

namespace zarn::engine {
namespace {

using test::EngineSession;
using test::expect_system_error;

Text thought_start(int r) {
  return int_text(r) + chr(0) + int_text(100) + Text(65, '\0') + int_text(0);
}

// A thought of `lines` lines of 100 characters (one in the thought record, two per continuation
// record), stored as a step of its own; returns the thought record as the caller holds it.
Text make_thought(EngineSession& es, int lines) {
  auto& rm = es.rm();
  auto& b = es.block();
  rm.select_file(69);
  rm.allocate_record();
  for (int i = 1; i <= lines; ++i) b.pool[i] = Text(100, 'a');
  b.text_first = 1;
  b.text_last = lines;
  rm.start_text = thought_start(rm.rec_no);
  rm.link_pos = layout::kThoughtLinkPos;
  rm.text_pos = layout::kThoughtTextPos;
  rm.write_text_lines();
  rm.select_file(69);
  rm.rec_image = rm.start_text;
  rm.write_record();
  es.session.commit_step();
  return rm.start_text;
}

std::vector<int> chain_of(EngineSession& es, const Text& t) {
  std::vector<int> c;
  for (int r = int_at(t, layout::kThoughtLinkPos); r != 0 && c.size() < 100;
       r = int_at(es.disk_record(es.main_file(), r), layout::kContinuationLinkPos))
    c.push_back(r);
  return c;
}

void read_text(EngineSession& es, const Text& t) {
  auto& rm = es.rm();
  rm.select_file(69);
  rm.start_text = t;
  rm.link_pos = layout::kThoughtLinkPos;
  rm.text_pos = layout::kThoughtTextPos;
  es.block().text_first = 1;
  es.block().text_limit = 500;
  rm.read_text_lines();
}

void write_text(EngineSession& es, const Text& t, int lines) {
  auto& rm = es.rm();
  rm.select_file(69);
  for (int i = 1; i <= lines; ++i) es.block().pool[i] = Text(100, 'b');
  es.block().text_first = 1;
  es.block().text_last = lines;
  rm.start_text = t;
  rm.link_pos = layout::kThoughtLinkPos;
  rm.text_pos = layout::kThoughtTextPos;
  rm.write_text_lines();
}

TEST(DamagedText, ChainThatLoops) {
  EngineSession es;
  Text t = make_thought(es, 7);
  auto chain = chain_of(es, t);
  ASSERT_EQ(chain.size(), 3u);
  // The last record links to the first.
  es.poke(es.main_file(), chain[2], layout::kContinuationLinkPos, int_text(chain[0]));
  // Reading follows links with the object check off (MR = 0); writing is done for object 69.
  expect_system_error(es, err::kTextLoop, 0, [&] { read_text(es, t); });
  expect_system_error(es, err::kTextLoop, 69, [&] { write_text(es, t, 20); });
  // A record that links to itself.
  es.poke(es.main_file(), chain[0], layout::kContinuationLinkPos, int_text(chain[0]));
  expect_system_error(es, err::kTextLoop, 0, [&] { read_text(es, t); });
  expect_system_error(es, err::kTextLoop, 69, [&] { write_text(es, t, 1); });
}

TEST(DamagedText, LinksOutOfRange) {
  EngineSession es;
  Text t = make_thought(es, 3);
  for (int bad : {30000, 1, -5}) {
    Text u = t;
    set_int(u, layout::kThoughtLinkPos, bad);
    if (bad < 1) {
      read_text(es, u);  // below 1: no continuation (a link of 0 or less ends the text)
      EXPECT_EQ(es.block().text_last, 1);
      continue;
    }
    expect_system_error(es, err::kRecordRange, 69, [&] { read_text(es, u); });
    expect_system_error(es, err::kRecordRange, 69, [&] { write_text(es, u, 5); });
  }
  auto& rm = es.rm();
  rm.select_file(69);
  expect_system_error(es, err::kRecordRange, 69, [&] { rm.read_record(5000); });
  rm.rec_image = int_text(1) + "overwrite the header";
  expect_system_error(es, err::kRecordRange, 69, [&] { rm.write_record(); });
}

TEST(DamagedText, LinkToARecordThatIsNoContinuation) {
  EngineSession es;
  Text t = make_thought(es, 3);
  Text u = t;
  // The thought record itself.
  set_int(u, layout::kThoughtLinkPos, int_at(t, layout::kRecordNumberPos));
  expect_system_error(es, err::kNotContinuation, 69, [&] { read_text(es, u); });
  expect_system_error(es, err::kNotContinuation, 69, [&] { write_text(es, u, 5); });
  auto chain = chain_of(es, t);
  // Onward to the header.
  es.poke(es.main_file(), chain[0], layout::kContinuationLinkPos, int_text(1));
  expect_system_error(es, err::kRecordRange, 0, [&] { read_text(es, t); });
}

TEST(DamagedText, PackedLineRunsPastTheRecord) {
  EngineSession es;
  Text t = make_thought(es, 3);
  auto chain = chain_of(es, t);
  // A line of 250 from byte 5.
  es.poke(es.main_file(), chain[0], layout::kContinuationTextPos, Text(1, '\xFA'));
  expect_system_error(es, err::kLinePastRecord, 0, [&] { read_text(es, t); });
  // A thought record whose lines have no end byte.
  Text u = t.substr(0, layout::kThoughtTextPos - 1) + Text(183, '\x09');
  expect_system_error(es, err::kLinePastRecord, 69, [&] { read_text(es, u); });
  // A start text shorter than its text position.
  expect_system_error(es, err::kLinePastRecord, 69,
                      [&] { read_text(es, t.substr(0, layout::kThoughtTextPos - 1)); });
}

// An alpha value index of 40 entries in three leaves: 16, 16 and 8.
struct ThreeLeaves {
  // The index's key is its whole 15-byte entry; an inner entry adds the child's record number.
  static constexpr int kKey = 15, kInnerEntry = kKey + 2;
  // Where the root's first entry names its child.
  static constexpr int kFirstChildPos = layout::kNodeEntriesPos + kKey;
  EngineSession es{ModuleKind::O};
  int root = 0;
  std::vector<int> leaves;
  static Text entry(int n) {
    char d[16];
    std::snprintf(d, sizeof d, "%012d", n);
    return chr(1) + d + int_text(n);
  }
  ThreeLeaves() {
    auto& rm = es.rm();
    for (int n = 1; n <= 40; ++n) {
      rm.select_file(68);
      rm.key_text = entry(n);
      rm.insert_key();
    }
    root = int_at(es.block().pool[512 + 68], layout::description_pos::kRoot);
    Text r = es.disk_record(es.main_file(), root);
    for (int i = 0; i < (byte_at(r, layout::kNodeEndPos) - layout::kNodeEntriesPos) / kInnerEntry;
         ++i)
      leaves.push_back(layout::IndexNode::child_of(
          layout::IndexNode::entry_at(r, static_cast<std::size_t>(i), kInnerEntry), kKey));
  }
  // Forgets the cached root and nodes, so that the next operation reads the file.
  void forget() {
    es.handover(ModuleKind::R);
    es.rm().select_file(68);
    es.rm().release();
    es.handover(ModuleKind::M);
  }
  int find(const Text& k, int mode) {
    auto& rm = es.rm();
    rm.select_file(68);
    rm.key_text = k;
    rm.match_len = mode;
    rm.find_key();
    return rm.rec_no;
  }
  int scan() {
    int n = 0;
    for (int r = find("", -1); r == 1 && n < 1000; ++n) es.rm().next_key(), r = es.rm().rec_no;
    return n;
  }
};

TEST(DamagedIndex, LeafChainThatLoops) {
  ThreeLeaves t;
  ASSERT_EQ(t.leaves.size(), 3u);
  ASSERT_EQ(t.scan(), 40);
  t.es.poke(t.es.main_file(), t.leaves[2], layout::kNodeLinkPos, int_text(t.leaves[0]));
  t.forget();
  expect_system_error(t.es, err::kLeafLoop, 68, [&] { t.scan(); });
}

TEST(DamagedIndex, EmptyLeavesThatLoop) {
  ThreeLeaves t;
  t.es.handover(ModuleKind::M);
  auto& rm = t.es.rm();
  for (int n = 1; n <= 40; ++n) {
    rm.select_file(68);
    rm.key_text = ThreeLeaves::entry(n);
    rm.delete_key();
    ASSERT_GT(rm.rec_no, 0);
  }
  t.es.poke(t.es.main_file(), t.leaves[2], layout::kNodeLinkPos, int_text(t.leaves[1]));
  t.forget();
  expect_system_error(t.es, err::kLeafLoop, 68, [&] { t.find("", -1); });
}

TEST(DamagedIndex, KeysOutOfOrderInANode) {
  // Two entries of the middle leaf swapped: a walk would meet a key below one it has passed, and
  // a scan resumed at it would come back to entries before it for ever.
  {
    ThreeLeaves t;
    const Text leaf = t.es.disk_record(t.es.main_file(), t.leaves[1]);
    const int e = ThreeLeaves::kKey, at = layout::kNodeEntriesPos + 3 * e;
    t.es.poke(t.es.main_file(), t.leaves[1], at,
              leaf.substr(at - 1 + e, e) + leaf.substr(at - 1, e));
    t.forget();
    expect_system_error(t.es, err::kNodeOrder, 68, [&] { t.scan(); });
    t.forget();
    expect_system_error(t.es, err::kNodeOrder, 68, [&] { t.find(ThreeLeaves::entry(20), 0); });
  }
  {
    ThreeLeaves t;
    // The root's first key above its second.
    t.es.poke(t.es.main_file(), t.root, layout::kNodeEntriesPos, Text(1, '\xFF'));
    t.forget();
    expect_system_error(t.es, err::kNodeOrder, 68, [&] { t.find(ThreeLeaves::entry(3), 0); });
  }
  {
    // A key held twice (an older program's duplicate) is left for the reorganizer to count.
    ThreeLeaves t;
    const Text leaf = t.es.disk_record(t.es.main_file(), t.leaves[1]);
    const int e = ThreeLeaves::kKey, at = layout::kNodeEntriesPos + 3 * e;
    t.es.poke(t.es.main_file(), t.leaves[1], at + e, leaf.substr(at - 1, e));
    t.forget();
    EXPECT_EQ(t.scan(), 40);
  }
}

TEST(DamagedIndex, NodeEndPositionOutOfRange) {
  for (int end : {3, 8, 255}) {
    ThreeLeaves t;
    t.es.poke(t.es.main_file(), t.leaves[1], layout::kNodeEndPos, chr(end));
    t.forget();
    expect_system_error(t.es, err::kNodeEnd, 68, [&] { t.find(ThreeLeaves::entry(20), 0); });
  }
  ThreeLeaves t;
  // An inner node without entries.
  t.es.poke(t.es.main_file(), t.root, layout::kNodeEndPos, chr(layout::kNodeEntriesPos));
  t.forget();
  expect_system_error(t.es, err::kNodeEnd, 68, [&] { t.find(ThreeLeaves::entry(20), 0); });
}

TEST(DamagedIndex, LevelsThatDoNotFit) {
  {
    ThreeLeaves t;
    // A leaf claiming to be inner.
    t.es.poke(t.es.main_file(), t.leaves[1], layout::kNodeLevelPos, chr(2));
    t.forget();
    expect_system_error(t.es, err::kNodeLevel, 68, [&] { t.find(ThreeLeaves::entry(20), 0); });
  }
  {
    ThreeLeaves t;
    // A root above the level limit.
    t.es.poke(t.es.main_file(), t.root, layout::kNodeLevelPos, chr(9));
    t.forget();
    expect_system_error(t.es, err::kNodeLevel, 68, [&] { t.find(ThreeLeaves::entry(20), 0); });
  }
  {
    ThreeLeaves t;
    // Next leaf: the root.
    t.es.poke(t.es.main_file(), t.leaves[2], layout::kNodeLinkPos, int_text(t.root));
    t.forget();
    expect_system_error(t.es, err::kNodeLevel, 68, [&] { t.scan(); });
  }
}

TEST(DamagedIndex, ChildOutsideTheFileOrOfAnotherObject) {
  {
    ThreeLeaves t;
    t.es.poke(t.es.main_file(), t.root, ThreeLeaves::kFirstChildPos, int_text(20000));
    t.forget();
    expect_system_error(t.es, err::kRecordRange, 68, [&] { t.find(ThreeLeaves::entry(3), 0); });
  }
  {
    ThreeLeaves t;
    auto& rm = t.es.rm();
    rm.select_file(69);
    rm.allocate_record();
    int thought = rm.rec_no;
    rm.rec_image = int_text(thought) + "a thought";
    rm.write_record();
    t.es.poke(t.es.main_file(), t.root, ThreeLeaves::kFirstChildPos, int_text(thought));
    t.forget();
    expect_system_error(t.es, err::kWrongObject, 68, [&] { t.find(ThreeLeaves::entry(3), 0); });
  }
}

TEST(DamagedHeader, HeaderWithoutTheFileId) {
  EngineSession es;
  make_thought(es, 1);
  es.rm().release();
  es.poke(es.main_file(), 1, layout::kObjectPos, Text(1, '\0'));
  expect_system_error(es, err::kHeaderId, 69, [&] { es.rm().select_file(69); });
  // The file keeps its contents.
  EXPECT_EQ(byte_at(es.disk_record(es.main_file(), 2), layout::kObjectPos), 69);
}

TEST(DamagedHeader, FreeListThatIsNotFree) {
  EngineSession es;
  Text t = make_thought(es, 1);
  int head = int_at(es.disk_record(es.main_file(), 1), layout::kFreeHeadPos);
  auto& rm = es.rm();
  rm.select_file(69);
  // The head pointing at the thought record.
  es.poke(es.main_file(), 1, layout::kFreeHeadPos, int_text(int_at(t, layout::kRecordNumberPos)));
  expect_system_error(es, err::kNotFree, 69, [&] { rm.allocate_record(); });
  // The next free record pointing back.
  es.poke(es.main_file(), 1, layout::kFreeHeadPos, int_text(head));
  es.poke(es.main_file(), head, layout::kFreeNextPos, int_text(head - 1));
  expect_system_error(es, err::kFreeList, 69, [&] { rm.allocate_record(); });
  // A head past the high-water mark.
  es.poke(es.main_file(), 1, layout::kFreeHeadPos, int_text(30000));
  expect_system_error(es, err::kFreeList, 69, [&] { rm.allocate_record(); });
}

TEST(DamagedDictionary, DescriptionsTheEngineCannotUse) {
  {
    EngineSession es;
    es.set_description(68, index_description(68, 22, 255, 0, 0, 6));
    auto& rm = es.rm();
    rm.select_file(68);
    rm.key_text = "x";
    expect_system_error(es, err::kBadDescription, 68, [&] { rm.find_key(); });
  }
  {
    EngineSession es;
    es.set_description(68, index_description(68, 22, 20, 15, 15, 6));  // no room for 2 entries
    auto& rm = es.rm();
    rm.select_file(68);
    expect_system_error(es, err::kBadDescription, 68, [&] { rm.insert_key(); });
  }
  {
    EngineSession es;
    es.set_description(22, data_file_description(22, 0, 10, 10));
    expect_system_error(es, err::kBadDescription, 69, [&] { es.rm().select_file(69); });
  }
  {
    EngineSession es;
    es.set_description(69, Text(64, '\0'));  // no data file named
    expect_system_error(es, err::kBadDescription, 0, [&] { es.rm().select_file(69); });
    // Nothing was reserved for it.
    EXPECT_EQ(es.block().pool_bounds[3], 676);
  }
  {
    EngineSession es;  // a data file selected as if it were a logical file
    expect_system_error(es, err::kBadDescription, 0, [&] { es.rm().select_file(22); });
    EXPECT_EQ(es.block().pool_bounds[3], 676);
  }
}

}  // namespace
}  // namespace zarn::engine

namespace zarn::engine {
namespace {

// A populated application file: two indexes and thoughts with texts of various lengths.
struct Pristine {
  std::string bytes;
  std::vector<int> thoughts;
  Pristine() {
    EngineSession es;
    auto& rm = es.rm();
    std::mt19937 rng(5);
    for (int n = 0; n < 300; ++n) {
      char d[16];
      std::snprintf(d, sizeof d, "%012u", static_cast<unsigned>(rng() % 100000));
      rm.select_file(68);
      rm.key_text = chr(1 + n % 3) + d + int_text(n);
      rm.insert_key();
      rm.select_file(71);
      rm.key_text = int_hi_text(static_cast<int>(rng() % 5000)) + int_text(n);
      rm.insert_key();
    }
    for (int t = 0; t < 20; ++t) {
      Text rec = make_thought(es, 1 + t * 3 % 31);
      thoughts.push_back(int_at(rec, layout::kRecordNumberPos));
    }
    es.rm().release();
    bytes = es.file_bytes(es.main_file());
  }
};

// Runs f; a system error is a fine outcome for a damaged file.
template <class F>
void tolerate(F&& f) {
  try {
    f();
  } catch (const Transfer& t) {
    EXPECT_EQ(t.exit_status, 1);
  }
}

TEST(DamagedFiles, RandomCorruptionNeverCrashesOrHangs) {
  static const Pristine pristine;
  std::mt19937 rng(17);
  int records = static_cast<int>(pristine.bytes.size() / 256);
  for (int round = 0; round < 300; ++round) {
    EngineSession es;
    {
      std::ofstream out(es.path(es.main_file()), std::ios::binary);
      out.write(pristine.bytes.data(), static_cast<std::streamsize>(pristine.bytes.size()));
    }
    int flips = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < flips; ++i) {
      int r = 1 + static_cast<int>(rng() % static_cast<unsigned>(records));
      // Mostly where the structure lives: record heads, node ends, links, line lengths.
      int kind = static_cast<int>(rng() % 10);
      int p = kind < 5   ? 1 + static_cast<int>(rng() % 8)
              : kind < 7 ? 69 + static_cast<int>(rng() % 8)
                         : 1 + static_cast<int>(rng() % 255);
      es.poke(es.main_file(), r, p, Text(1, static_cast<char>(rng() % 256)));
    }
    auto& rm = es.rm();
    for (int object : {68, 71}) {
      tolerate([&] {
        rm.select_file(object);
        rm.key_text.clear();
        rm.match_len = -1;
        rm.find_key();
        int steps = 0;
        while (rm.rec_no == 1 && steps < 5000) {
          rm.next_key();
          ++steps;
        }
        EXPECT_LT(steps, 5000) << "a scan that does not end";
      });
      for (int i = 0; i < 10; ++i) {
        tolerate([&] {
          rm.select_file(object);
          rm.key_text =
              chr(1 + static_cast<int>(rng() % 3)) + Text(14, static_cast<char>('0' + rng() % 10));
          if (i % 3 == 0) rm.insert_key();
          else if (i % 3 == 1) rm.delete_key();
          else rm.find_key();
        });
      }
    }
    for (int t : pristine.thoughts) {
      tolerate([&] {
        rm.select_file(69);
        rm.read_record(t);
        Text start = rm.rec_image;
        read_text(es, start);
        if (t % 2) write_text(es, start, static_cast<int>(rng() % 40));
      });
    }
  }
}

}  // namespace
}  // namespace zarn::engine
