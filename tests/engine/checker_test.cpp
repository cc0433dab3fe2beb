/*
 * Tests check_data_file, which reads a data file and describes in sentences what is wrong with it.
 * AppFile assembles a small sound application in memory, EngineApp has the record manager create a
 * large one on disk, and other tests use random bytes or a file of screen forms. An image in
 * memory goes through check, which writes it to a temporary directory and returns the report.
 * Damage is applied before that step, and the faults are then searched for the expected words.
 * Some of those words quote record numbers, so they depend on the order in which AppFile allocates
 * its records.
 */
#include "engine/checker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>

#include "base/dates.h"
#include "engine/layouts.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/test_platform.h"

namespace zarn::engine {
namespace {

using namespace layout;
namespace fs = std::filesystem;

// Descriptions of an application's objects; the date index has room for three entries a node so
// that a few thoughts give it two levels.
Descriptions app_descriptions() {
  Descriptions d;
  d.add(ObjectDescription::data_file(kMainDataFile, 256, 10, 10));
  d.add(ObjectDescription::index(kCategoryIndex, 22, 255, 32, 12, 5));
  d.add(ObjectDescription::index(kDateValueIndex, 22, 255, 5, 5, 5));
  d.add(ObjectDescription::index(kNumericValueIndex, 22, 255, 11, 11, 5));
  d.add(ObjectDescription::index(kAlphaValueIndex, 22, 255, 15, 15, 5));
  d.add(ObjectDescription::records(kThoughtFile, 22));
  d.add(ObjectDescription::index(kFlagValueIndex, 22, 255, 3, 3, 5));
  // The node length is 7 + 3 * 4 = 19. The fourth live thought of AppFile therefore needs a second
  // leaf, and with it an inner root.
  d.add(ObjectDescription::index(kDateIndex, 22, 7 + 3 * 4, 4, 4, 5));
  d.add(ObjectDescription::records(kAppStateFile, 22));
  return d;
}

// Entry lengths of app_descriptions(): a date index entry is its 4-byte key, an inner entry adds
// the child's record number; a category index entry is 32 bytes.
constexpr int kDateEntry = 4, kDateInnerEntry = kDateEntry + 2, kCategoryEntry = 32;
// Position of byte `offset` of entry j (from 0) of a node whose entries have `entry_length`.
constexpr int entry_byte(int j, int entry_length, int offset) {
  // Positions count from 1, hence the - 1. With entries starting at position 7, the child number
  // in the second inner date entry (offset 5 of 6 bytes) is at 7 + 1 * 6 + 5 - 1 = 17.
  return kNodeEntriesPos + j * entry_length + offset - 1;
}
// With empty criteria and matching texts, part 1 of the application state holds its editor
// settings (left margin first) after five length bytes, two dates and three length bytes, and the
// current thought after them and the select index.
constexpr int kPart1EditorPos = kStateFieldsPos + 5 + 2 * 2 + 3;
constexpr int kPart1CurrentPos = kPart1EditorPos + kSavedSettingsLength + 1;
// Marks a record as one of a deleted thought.
void mark_deleted(Text& rec) { put(rec, kObjectPos, chr(kAbandonedMark) + chr(0)); }

// A data file built record by record, the way the record manager lays it out.
struct FileImage {
  // The first element stays empty until write() fills it from `header`, so a change to the header
  // has to be made in `header`; one made in recs[0] is overwritten.
  std::vector<Text> recs{Text()};  // recs[r - 1] is record r; record 1 is the header
  DataFileHeader header = DataFileHeader::fresh(kMainDataFile);

  // The reference points into the vector: a later allocate() or add_free() may move the records
  // and leave it dangling.
  Text& at(int r) { return recs[static_cast<std::size_t>(r - 1)]; }
  int last() const { return static_cast<int>(recs.size()); }

  // Appends a blank record and books it to the object in the header. The first record booked is
  // kept in the header entry as the object's start, so an index has to allocate its root before
  // its other nodes.
  int allocate(int object) {
    recs.push_back(FreeRecord::make(22, 0).bytes());
    int r = last();
    header.high_water = r;
    for (auto& e : header.entries)
      if (e.object == object) {
        ++e.count;
        return r;
      }
    header.entries.push_back({object, 1, r});
    return r;
  }
  // n free records at the end of the file, linked in order.
  void add_free(int n) {
    // With 19 records and n = 3 the new ones are 20, 21 and 22, linked 20 to 21 to 22 to 0. With n
    // = 0 the head becomes 0, an empty list.
    int first = last() + 1;
    for (int i = 0; i < n; ++i)
      recs.push_back(FreeRecord::make(22, i + 1 < n ? first + i + 1 : 0).bytes());
    header.free_head = n ? first : 0;
    header.high_water = last();
  }
  void write(const fs::path& p) {
    at(1) = header.bytes();
    std::ofstream out(p, std::ios::binary);
    // Each record takes 256 bytes on disk, 255 of content and a closing zero, so record r starts
    // at byte (r - 1) * 256.
    for (const auto& r : recs) out << pad(r, 255, '\0') << '\0';
  }
};

// Builds the bytes of one index node; level 1 is a leaf, and `link` is the next leaf or 0. The
// caller must pass entries already sorted and of equal length, because the length is taken from
// the first one. An empty node has no entry to measure and gets length 1.
Text node(int object, int level, int link, const std::vector<Text>& entries) {
  IndexNode n;
  n.head = object | ('M' << 8);
  n.level = level;
  n.link = link;
  n.entry_length = entries.empty() ? 1 : static_cast<int>(entries[0].size());
  n.entries = entries;
  n.tail = Text(255, ' ');
  return n.bytes();
}

struct Thought {
  int date;
  std::vector<std::pair<int, Text>> slots;  // category number, stored value
  std::vector<Text> lines;
  bool deleted = false;
};

struct Category {
  const char* name;
  int number;
  int type;
};

// A sound application: five thoughts (one deleted, one with a two-record continuation chain),
// four categories, a two-level date index, application state and three free records.
struct AppFile {
  FileImage img;
  std::vector<Category> categories = {
      {"PERSON", 1, 'D'}, {"TOPIC", 2, 'D'}, {"BORN", 3, 'B'}, {"AMOUNT", 4, 'C'}};
  // The dates are deliberately not in order, so the date index differs in order from the records.
  // The deleted thought has a category and a second record, which lets the tests see that neither
  // is counted as live.
  std::vector<Thought> thoughts = {
      {date_code(1990, 3, 15), {{1, pad("SMITH", 12)}, {2, pad("BOOKS", 12)}}, {"A SHORT THOUGHT"}},
      {1,
       {{1, pad("JONES", 12)}, {3, int_hi_text(12369) + Text(10, ' ')}},
       std::vector<Text>(12, Text(40, 'x'))},
      {date_code(1983, 3, 31), {}, {"NO CATEGORIES"}},
      {date_code(1991, 1, 2), {{2, pad("GONE", 12)}}, std::vector<Text>(6, Text(40, 'y')), true},
      {date_code(2001, 12, 31), {{4, bytes8()}}, {"A NUMBER"}},
  };
  // Has the same order as `thoughts`, the deleted one included, so thought_rec[3] is the deleted
  // thought's record.
  std::vector<int> thought_rec;  // record of each thought
  int part1 = 0, part2 = 0, category_root = 0, date_root = 0;
  std::map<int, int> value_root;
  std::vector<int> date_leaves;

  // A stored number fills 8 bytes of the 12-byte slot value; the blanks after it are not part of
  // the index key.
  static Text bytes8() { return Text{'\x83', '\x20', 0, 0, 0, 0, 0, 0} + Text(4, ' '); }

  // The order of allocation fixes the record numbers: 2 and 3 state, 4 category root, 5 date root,
  // 6 to 8 value roots, 9 the first thought, 10 the long one with 11 and 12 behind it, 13 and 14
  // the next two with 15 behind the deleted one, 16 the last, 17 the emptied continuation, 18 and
  // 19 date leaves, 20 to 22 free. Expected faults such as "node 19" and "thought 9" rely on it.
  AppFile() {
    part1 = img.allocate(kAppStateFile);
    part2 = img.allocate(kAppStateFile);
    category_root = img.allocate(kCategoryIndex);
    date_root = img.allocate(kDateIndex);
    for (int v : {kDateValueIndex, kNumericValueIndex, kAlphaValueIndex})
      value_root[v] = img.allocate(v);

    // Collected while the thoughts are written and turned into index nodes afterwards, so that use
    // counts and keys agree with the records.
    std::map<int, int> uses;
    std::map<int, std::vector<Text>> values;
    std::vector<Text> dates;
    for (const auto& t : thoughts) {
      int r = img.allocate(kThoughtFile);
      thought_rec.push_back(r);
      ThoughtRecord tr;
      tr.head = kThoughtFile | ('M' << 8);
      tr.date = t.date;
      for (std::size_t i = 0; i < t.slots.size(); ++i)
        tr.slots[i] = {t.slots[i].first, t.slots[i].second};
      // All five slots are always written; category 0 marks an empty one, and empty slots come
      // after the used ones.
      for (std::size_t i = t.slots.size(); i < 5; ++i) tr.slots[i] = {0, Text(12, ' ')};
      std::size_t n = lines_fitting(t.lines, 0, kThoughtRoom);
      tr.set_lines({t.lines.begin(), t.lines.begin() + static_cast<long>(n)});
      int prev = 0;
      Text prev_rec;
      // Puts the lines that did not fit the thought record into continuation records. Each round
      // must place at least one line, so a line longer than a continuation record's room would
      // keep this loop from ending.
      while (n < t.lines.size()) {
        std::size_t k = lines_fitting(t.lines, n, kContinuationRoom);
        int c = img.allocate(kThoughtFile);
        ContinuationRecord cr;
        cr.owner = kThoughtFile;
        cr.set_lines(
            {t.lines.begin() + static_cast<long>(n), t.lines.begin() + static_cast<long>(n + k)});
        n += k;
        // The first continuation is linked from the thought, each later one from the record before
        // it. The thought itself is stored only after the loop, when its link is known.
        if (prev) set_int(img.at(prev), kContinuationLinkPos, c);
        else tr.link = c;
        img.at(c) = cr.bytes();
        if (t.deleted) mark_deleted(img.at(c));
        prev = c;
      }
      img.at(r) = tr.bytes();
      // A deleted thought keeps its record and chain but gets no date key, no value key and no use
      // count, which is why the loop moves on here.
      if (t.deleted) {
        mark_deleted(img.at(r));
        continue;
      }
      dates.push_back(DateEntry{t.date, r}.bytes());
      for (const auto& [c, v] : t.slots) {
        ++uses[c];
        int type = categories[static_cast<std::size_t>(c - 1)].type;
        // The type code is also the object number of the value index, so `values` can be looked up
        // by either. The key is category, value and record number: 1 + 12 + 2 = 15 bytes for a
        // text, 1 + 8 + 2 = 11 for a number, 1 + 2 + 2 = 5 for a date, the entry lengths given in
        // app_descriptions().
        values[type].push_back(chr(c) + mid(v, 1, value_width(type)) + int_text(r));
      }
    }
    // An emptied continuation record left at the end of the long thought's chain, as a rewrite
    // with a shorter text leaves it.
    {
      int c = img.allocate(kThoughtFile);
      ContinuationRecord cr;
      cr.owner = kThoughtFile;
      cr.set_lines({});
      img.at(c) = cr.bytes();
      int p = ThoughtRecord::parse(img.at(thought_rec[1])).link;
      while (int next = int_at(img.at(p), kContinuationLinkPos)) p = next;
      set_int(img.at(p), kContinuationLinkPos, c);
    }

    std::vector<Text> defs;
    for (const auto& c : categories) {
      CategoryDefinition d;
      d.name = pad(c.name, 12);
      d.use_count = uses[c.number];
      d.number = c.number;
      d.pattern = Text(4, '\0');
      d.type_code = c.type;
      d.last_value = Text(12, ' ');
      defs.push_back(d.bytes());
    }
    // The name comes first in a definition, so sorting the bytes gives AMOUNT, BORN, PERSON,
    // TOPIC. Damages that address a category entry by its place count on this order.
    std::sort(defs.begin(), defs.end());
    img.at(category_root) = node(kCategoryIndex, 1, 0, defs);
    for (auto& [object, root] : value_root) {
      auto& v = values[object];
      std::sort(v.begin(), v.end());
      img.at(root) = node(object, 1, 0, v);
    }
    // Date index: four keys, leaves of three and one under an inner root.
    std::sort(dates.begin(), dates.end());
    // The root was allocated earlier and keeps its place in the header; these two leaves only add
    // to the index's record count.
    int leaf1 = img.allocate(kDateIndex), leaf2 = img.allocate(kDateIndex);
    date_leaves = {leaf1, leaf2};
    img.at(leaf1) = node(kDateIndex, 1, leaf2, {dates[0], dates[1], dates[2]});
    img.at(leaf2) = node(kDateIndex, 1, 0, {dates[3]});
    // An inner entry is the highest key of a child followed by the child's record number: the
    // third date key stands for the full first leaf, the fourth for the second leaf.
    img.at(date_root) =
        node(kDateIndex, 2, 0, {dates[2] + int_text(leaf1), dates[3] + int_text(leaf2)});

    AppStatePart1 a;
    a.part2 = part2;
    a.current_thought = thought_rec[0];
    img.at(part1) = pad(a.bytes(), 255, '\0');
    AppStatePart2 b;
    // The 0 between the two thoughts is the tombstone of a deleted one and has to pass as sound.
    b.collection = int_text(thought_rec[0]) + int_text(0) + int_text(thought_rec[2]);
    img.at(part2) = pad(b.bytes(), 255, '\0');
    // Has to come last, since an allocation after it would put a used record behind the free ones.
    img.add_free(3);
  }
};

// Writes the image to a fresh directory that is gone when the function returns; the report is all
// that is left of the run. Writing also refreshes record 1 of the image from its header.
CheckReport check(FileImage& img, const Descriptions& d = app_descriptions()) {
  test::TempDir dir;
  fs::path p = dir.path() / "BOOKS.T22";
  img.write(p);
  return check_data_file(p, d);
}

std::string faults_of(const CheckReport& r) {
  std::string s;
  for (const auto& f : r.faults) s += "  " + f + "\n";
  return s;
}

TEST(Checker, SoundApplicationIsSound) {
  AppFile f;
  auto r = check(f.img);
  EXPECT_TRUE(r.sound()) << faults_of(r);
  EXPECT_EQ(r.kind, FileKind::Application);
  EXPECT_EQ(r.thoughts, 4);
  EXPECT_EQ(r.deleted, 2);  // the deleted thought's record and its continuation record
  EXPECT_EQ(r.free_records, 3);
  EXPECT_EQ(r.indexes, 5);
  EXPECT_NE(r.summary().find("sound"), std::string::npos);
}

TEST(Checker, NewFileIsSound) {
  FileImage img;
  auto r = check(img);
  EXPECT_TRUE(r.sound()) << faults_of(r);
}

TEST(Checker, MissingFileCannotBeRead) {
  test::TempDir dir;
  auto r = check_data_file(dir.path() / "NONE.T22", app_descriptions());
  EXPECT_FALSE(r.readable);
  EXPECT_FALSE(r.sound());
  EXPECT_NE(r.summary().find("cannot be read"), std::string::npos);
}

// Each damage and the fault it must be reported with.
struct Damage {
  const char* name;
  std::function<void(AppFile&)> apply;
  const char* fault;
};

// Some numbers are worked out from the layout. Date leaf entries end at positions 11, 15 and 19,
// so an end of 12 falls between two, and 23 would be a fourth entry past the capacity. An end of
// 13 in the root keeps only its first 6-byte entry, which cuts off leaf 19. A free list starting
// at 21 leaves record 20 out.
std::vector<Damage> damages() {
  return {
      {"wrong file id", [](AppFile& f) { f.img.header.file_id = 25; },
       "header: byte 1 is 25, not the file id 22"},
      {"high-water mark past the end", [](AppFile& f) { f.img.header.high_water += 5; },
       "but the file ends at record"},
      {"object listed twice",
       [](AppFile& f) { f.img.header.entries.push_back(f.img.header.entries[0]); },
       "is listed twice"},
      {"record count off", [](AppFile& f) { f.img.header.entries[0].count = 3; },
       "records allocated, but 2"},
      {"free list loops",
       [](AppFile& f) { set_int(f.img.at(f.img.last()), kFreeNextPos, f.img.header.free_head); },
       "free list: it loops back"},
      {"free list reaches a thought",
       [](AppFile& f) {
         set_int(f.img.at(f.img.header.free_head), kFreeNextPos, f.thought_rec[0]);
       },
       "is not a free record"},
      {"free record holds data", [](AppFile& f) { set_byte(f.img.at(f.img.last()), 100, 'x'); },
       "holds data at byte 100"},
      {"free record off the list", [](AppFile& f) { f.img.header.free_head = f.img.last() - 1; },
       "1 record looks free but is not on the free list: 20"},
      {"leaf entries out of order",
       [](AppFile& f) {
         Text& leaf = f.img.at(f.date_leaves[0]);
         // Both entries are copied out first, because the first put overwrites the bytes that the
         // second one needs.
         Text a(IndexNode::entry_at(leaf, 0, kDateEntry)),
             b(IndexNode::entry_at(leaf, 1, kDateEntry));
         put(leaf, entry_byte(0, kDateEntry, 1), b);
         put(leaf, entry_byte(1, kDateEntry, 1), a);
       },
       "is not above entry 1"},
      {"inner key below its child's highest",
       [](AppFile& f) {
         // Only the 4 key bytes change. The child number behind them stays, so the walk still
         // reaches the leaf and can compare its highest key with this low one.
         put(f.img.at(f.date_root), kNodeEntriesPos, int_hi_text(1) + int_text(0));
       },
       "lower than its highest key"},
      {"leaf not in key order after the previous leaf",
       [](AppFile& f) {
         // The leaf has this one entry and is in order by itself; date 1 with record 1 sorts
         // before everything in the first leaf, so only the comparison across leaves can find it.
         put(f.img.at(f.date_leaves[1]), kNodeEntriesPos, int_hi_text(1) + int_text(1));
       },
       "is not in key order after leaf"},
      {"leaf chain loops",
       [](AppFile& f) { set_int(f.img.at(f.date_leaves[1]), kNodeLinkPos, f.date_leaves[0]); },
       "the leaf chain loops back"},
      {"leaf chain skips a leaf",
       [](AppFile& f) { set_int(f.img.at(f.date_leaves[0]), kNodeLinkPos, 0); },
       "the leaf chain ends at leaf"},
      {"leaf chain leaves the index",
       [](AppFile& f) { set_int(f.img.at(f.date_leaves[0]), kNodeLinkPos, f.thought_rec[0]); },
       "which is not a leaf of this index"},
      {"wrong level", [](AppFile& f) { set_byte(f.img.at(f.date_leaves[1]), kNodeLevelPos, 2); },
       "node 19 has level 2; as a child of node 5 at level 2 it must be at level 1"},
      {"end position between entries",
       [](AppFile& f) { set_byte(f.img.at(f.date_leaves[0]), kNodeEndPos, 12); },
       "is not on an entry boundary"},
      {"end position past the capacity",
       [](AppFile& f) { set_byte(f.img.at(f.date_leaves[0]), kNodeEndPos, 23); },
       "beyond the node capacity 19"},
      {"child outside the file",
       [](AppFile& f) {
         set_int(f.img.at(f.date_root), entry_byte(0, kDateInnerEntry, kDateEntry + 1), 9999);
       },
       "points at record 9999, which is outside the file"},
      {"node not reached", [](AppFile& f) { put(f.img.at(f.date_root), kNodeEndPos, chr(13)); },
       "date index: 1 node is not reached from its root: 19"},
      {"text chain loops",
       [](AppFile& f) {
         int c = ThoughtRecord::parse(f.img.at(f.thought_rec[1])).link;
         set_int(f.img.at(c), kContinuationLinkPos, c);
       },
       "the text chain loops back to record"},
      {"text chains share a record",
       [](AppFile& f) {
         // The first thought, which has no continuation of its own, is linked to the long
         // thought's chain, so two texts claim the same records.
         int c = ThoughtRecord::parse(f.img.at(f.thought_rec[1])).link;
         set_int(f.img.at(f.thought_rec[0]), kThoughtLinkPos, c);
       },
       "part of the text of thought"},
      {"link to a deleted record",
       [](AppFile& f) { set_int(f.img.at(f.thought_rec[0]), kThoughtLinkPos, f.thought_rec[3]); },
       "which is marked deleted"},
      {"owner byte",
       [](AppFile& f) {
         int c = ThoughtRecord::parse(f.img.at(f.thought_rec[1])).link;
         set_byte(f.img.at(c), kMarkPos, 73);
       },
       "has the owner byte 73, not 69"},
      {"lines past the end of the record",
       [](AppFile& f) { set_byte(f.img.at(f.thought_rec[0]), kThoughtTextPos, 200); },
       "runs past the end of the record"},
      {"lines without an end byte",
       [](AppFile& f) {
         // A line of 181 characters and an empty line take 1 + 181 + 1 = 183 bytes, and none of
         // them is the byte that ends the text.
         put(f.img.at(f.thought_rec[2]), kThoughtTextPos, chr(181) + Text(181, 'z') + chr(0));
       },
       "no end byte"},
      {"lines after the text ended",
       [](AppFile& f) {
         // The first continuation record now ends the text at once while the next one still holds
         // lines. An empty record at the end of a chain is sound; one with lines behind it is not.
         int c = ThoughtRecord::parse(f.img.at(f.thought_rec[1])).link;
         put(f.img.at(c), kContinuationTextPos, chr(kEndOfLines));
       },
       "holds lines after the text ended at record"},
      {"orphan continuation record",
       [](AppFile& f) { set_int(f.img.at(f.thought_rec[1]), kThoughtLinkPos, 0); },
       "continuation records belong to no text"},
      {"missing value entry",
       [](AppFile& f) { put(f.img.at(f.thought_rec[0]), slot_pos(2) + 1, pad("NOVELS", 12)); },
       "thought 9: categorization 2 (category 2, \"TOPIC\") has no entry in the alpha value index"},
      {"value entry for a deleted thought",
       [](AppFile& f) {
         // Only the thought's first record is marked. Its date and value keys stay in the indexes
         // and now lead to a deleted thought.
         Text& thought = f.img.at(f.thought_rec[1]);
         mark_deleted(thought);
       },
       "which is deleted"},
      {"categorization after an empty slot",
       [](AppFile& f) { set_byte(f.img.at(f.thought_rec[2]), slot_pos(2), 1); },
       "follows an empty slot"},
      {"undefined category",
       [](AppFile& f) { set_byte(f.img.at(f.thought_rec[4]), slot_pos(1), 9); },
       "which the category index does not hold"},
      {"missing date entry",
       [](AppFile& f) { set_int(f.img.at(f.thought_rec[2]), kThoughtDatePos, 5000); },
       "has no entry in the date index"},
      {"use count",
       [](AppFile& f) {
         // Entry 2 counted from 0 is PERSON, used by the thoughts with SMITH and JONES, hence the
         // 2 in the expected sentence.
         set_int(f.img.at(f.category_root), entry_byte(2, kCategoryEntry, kDefUsesPos), 7);
       },
       "its use count is 7, but 2 categorizations use it"},
      {"current thought a node",
       [](AppFile& f) { set_int(f.img.at(f.part1), kPart1CurrentPos, f.date_root); },
       "the current thought is record"},
      {"margins off the screen",
       [](AppFile& f) {
         set_byte(f.img.at(f.part1), kPart1EditorPos, 200);
         set_byte(f.img.at(f.part1), kPart1EditorPos + 1, 10);
       },
       "application state: the margins are columns 200 and 10"},
      {"collection lists a node",
       [](AppFile& f) { set_int(f.img.at(f.part2), kCollectionPos, f.date_root); },
       "the collection lists record"},
      {"part 2 missing",
       [](AppFile& f) { set_int(f.img.at(f.part1), kStatePart2Pos, f.thought_rec[0]); },
       "which is not part 2"},
  };
}

TEST(Checker, EachFaultIsReportedInPlainWords) {
  // A new AppFile for every damage keeps them apart. One damage may cause several faults, so the
  // expected words need only appear in one of them.
  for (const auto& d : damages()) {
    AppFile f;
    d.apply(f);
    auto r = check(f.img);
    EXPECT_FALSE(r.sound()) << d.name;
    bool found = false;
    for (const auto& x : r.faults) found = found || x.find(d.fault) != std::string::npos;
    EXPECT_TRUE(found) << d.name << ": expected \"" << d.fault << "\" among\n" << faults_of(r);
  }
}

// A run killed after deleting the thought its saved state names leaves a sound file: the state is
// saved only when the application is left.
TEST(Checker, AStateNamingAThoughtDeletedSinceIsSound) {
  AppFile f;
  set_int(f.img.at(f.part1), kPart1CurrentPos, f.thought_rec[3]);
  set_int(f.img.at(f.part2), kCollectionPos, f.thought_rec[3]);
  // Makes sure the fixture's fourth thought really is marked deleted; otherwise the test would
  // pass without showing anything.
  ASSERT_EQ(byte_at(f.img.at(f.thought_rec[3]), kObjectPos), kAbandonedMark);
  const auto r = check(f.img);
  EXPECT_TRUE(r.sound()) << faults_of(r);
}

TEST(Checker, StaleHigherInnerKeyIsSound) {
  // A deletion that empties a leaf leaves its parent's key as it was: higher than what is left.
  AppFile f;
  Text& leaf2 = f.img.at(f.date_leaves[1]);
  // An end position equal to the start of the entries means an empty leaf. The old entry's bytes
  // stay behind it, and so does the root's key, which the next step uses to find the thought.
  set_byte(leaf2, kNodeEndPos, kNodeEntriesPos);
  // The thought the removed key belonged to is removed too, so the date index agrees.
  int t =
      DateEntry::parse(mid(f.img.at(f.date_root), entry_byte(1, kDateInnerEntry, 1), kDateEntry))
          .thought;
  mark_deleted(f.img.at(t));
  // Its value entry goes as well: the numeric value index held only that thought's entry.
  set_byte(f.img.at(f.value_root[kNumericValueIndex]), kNodeEndPos, kNodeEntriesPos);
  // AMOUNT (first in name order): no uses left.
  set_int(f.img.at(f.category_root), entry_byte(0, kCategoryEntry, kDefUsesPos), 0);
  auto r = check(f.img);
  EXPECT_TRUE(r.sound()) << faults_of(r);
}

TEST(Checker, ScreenFormDatabase) {
  Descriptions d = app_descriptions();
  FileImage img;
  int root = img.allocate(kAlphaValueIndex);
  int form = img.allocate(kThoughtFile), help = img.allocate(kThoughtFile);
  // Both records have the same shape as a thought, but with zeroed slot values and no marks or
  // categories. They become a form and a help text only through the index entries that name them.
  for (int r : {form, help}) {
    ThoughtRecord t;
    t.head = kThoughtFile;
    for (auto& s : t.slots) s.value = Text(12, '\0');
    t.set_lines({Text(1, '\0') + chr(3) + chr(2) + "HI"});
    img.at(r) = t.bytes();
  }
  // The entries are sorted by their leading byte, 1 before 2, so MENU1-C rightly stands before
  // MENU.
  img.at(root) = node(kAlphaValueIndex, 1, 0,
                      {StoredTextEntry{1, pad("MENU1-C", 12), form}.bytes(),
                       StoredTextEntry{2, pad("MENU", 12), help}.bytes()});
  test::TempDir dir;
  fs::path p = dir.path() / "ZARN-SCR.T22";
  img.write(p);
  auto r = check_data_file(p, d);
  EXPECT_EQ(r.kind, FileKind::ScreenForms);
  EXPECT_TRUE(r.sound()) << faults_of(r);

  // The record number follows the leading byte and the name. The form's entry now points at record
  // 2, the index node that holds it.
  put(img.at(root), kNodeEntriesPos + 1 + kStoredTextNameLength, int_text(root));
  img.write(p);
  r = check_data_file(p, d);
  ASSERT_FALSE(r.sound());
  EXPECT_NE(faults_of(r).find("(form \"MENU1-C\", record 2) points at record 2, which is a node"),
            std::string::npos)
      << faults_of(r);
}

// Garbage of every kind must give a report, never a crash or a hang.
TEST(Checker, GarbageNeverCrashesOrHangs) {
  test::TempDir dir;
  fs::path p = dir.path() / "JUNK.T22";
  // The fixed seed makes the test draw the same bytes on each run with the same library, so a
  // failing round can be repeated.
  std::mt19937 rng(20240611);
  // Bytes drawn mostly from the values that steer the walks: object numbers, marks, small links.
  auto biased = [&](int records) {
    static const int codes[] = {0, 1, 2, 3, 7, 22, 65, 66, 67, 68, 69, 70, 71, 73, 255};
    std::uniform_int_distribution<int> pick(0, 19), code(0, 14), rec(0, records + 2), any(0, 255);
    Text t;
    for (int i = 0; i < 256 * records; ++i) {
      // Of 20 equally likely draws, 8 give a code from the table, 8 a number from 0 to records +
      // 2, which is often a usable link, and 4 any byte at all.
      int k = pick(rng);
      t += k < 8 ? chr(codes[code(rng)]) : k < 16 ? chr(rec(rng)) : chr(any(rng));
    }
    return t;
  };
  for (int round = 0; round < 200; ++round) {
    int records = 2 + round % 40;
    Text data = biased(records);
    // Two bytes at the start give the file the right id, and two rounds in three also get a
    // high-water mark that fits, so that the checker is led beyond the header.
    put(data, kObjectPos, chr(22) + chr(0));
    if (round % 3) put(data, kHighWaterPos, int_text(records));
    {
      std::ofstream out(p, std::ios::binary | std::ios::trunc);
      // Every seventh round loses its last 100 bytes, which leaves an incomplete record at the
      // end.
      out << data.substr(0, data.size() - (round % 7 == 0 ? 100 : 0));
    }
    auto r = check_data_file(p, app_descriptions());
    EXPECT_TRUE(r.readable);
  }
  // Damage to a sound file, a few bytes at a time.
  for (int round = 0; round < 300; ++round) {
    AppFile f;
    // write() rebuilds record 1 from `header`, so random damage there would be lost. The header is
    // therefore turned into bytes first, damaged like the other records, and parsed back
    // afterwards.
    f.img.at(1) = f.img.header.bytes();
    std::uniform_int_distribution<int> which(1, f.img.last()), pos(1, 255), any(0, 255),
        times(1, 12);
    for (int k = times(rng); k > 0; --k) set_byte(f.img.at(which(rng)), pos(rng), any(rng));
    f.img.header = DataFileHeader::parse(f.img.at(1));
    auto r = check(f.img);
    EXPECT_TRUE(r.readable);
  }
}

TEST(Checker, FaultListIsBounded) {
  AppFile f;
  // Every thought loses its date key and more: the report lists at most max_faults.
  for (int r : f.date_leaves) set_byte(f.img.at(r), kNodeEndPos, kNodeEntriesPos);
  test::TempDir dir;
  fs::path p = dir.path() / "BOOKS.T22";
  f.img.write(p);
  CheckOptions o;
  // Four live thoughts are now without a date entry, so there are more faults than the two
  // allowed. The list stops at two, the rest are counted in more_faults, and the summary gives the
  // full number.
  o.max_faults = 2;
  auto r = check_data_file(p, app_descriptions(), o);
  EXPECT_EQ(r.faults.size(), 2u);
  EXPECT_GT(r.more_faults, 0u);
  EXPECT_NE(r.summary().find(std::to_string(r.fault_count()) + " faults"), std::string::npos);
}

TEST(Checker, DescriptionsFromADictionary) {
  test::TempDir dir;
  fs::path p = dir.path() / "ZRN20.DB";
  Descriptions d = app_descriptions();
  {
    std::ofstream out(p, std::ios::binary);
    // The dictionary has 64 bytes for each object number, in order from 1. Numbers without a
    // description get zeros, and number 2 gets a filler of letters; neither may come back as a
    // description.
    for (int n = 1; n <= 120; ++n) {
      const ObjectDescription* x = d.find(n);
      out << (x ? x->dictionary_bytes() : Text(64, n == 2 ? 'S' : '\0'));
    }
  }
  Descriptions back = load_descriptions(p);
  for (int n : {22, 65, 66, 67, 68, 69, 70, 71, 73}) {
    ASSERT_NE(back.find(n), nullptr) << n;
    EXPECT_EQ(back.find(n)->dictionary_bytes(), d.find(n)->dictionary_bytes());
  }
  EXPECT_EQ(back.find(2), nullptr);
  EXPECT_EQ(back.find(64), nullptr);
  EXPECT_THROW(load_descriptions(dir.path() / "NONE.DB"), std::runtime_error);
}

// ---- files made by the engine ----

// An application built through the record manager the way the modules use it: new thoughts with
// texts of many lengths and their date keys, categorizations with value keys and use counts, text
// updates that shorten and lengthen chains, deletions that leave abandoned records, empty leaves
// and stale inner keys, and the application-state records.
struct EngineApp {
  struct Cat {
    const char* name;
    int number;
    char type;
    int uses = 0;
  };
  struct Live {
    int date;
    std::vector<std::pair<int, Text>> slots;  // category number, value key
  };

  // Must be declared before `rm`: members are initialized in this order, and `rm` is taken from
  // the session.
  test::EngineSession es;
  engine::RecordManager& rm = es.rm();
  std::mt19937 rng{7};
  std::vector<Cat> cats = {{"PERSON", 1, 'D'},
                           {"TOPIC", 2, 'D'},
                           {"BORN", 3, 'B'},
                           {"AMOUNT", 4, 'C'},
                           {"PLACE", 5, 'D'}};
  std::map<int, Live> live;

  int rnd(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  std::vector<Text> some_lines() {
    // One to 14 lines of 0 to 89 characters, so a text may fit the thought's record or need a
    // chain. The END added to the last line means that a text never closes with an empty line.
    std::vector<Text> lines(static_cast<std::size_t>(1 + rnd(14)));
    for (auto& l : lines)
      l = Text(static_cast<std::size_t>(rnd(90)), static_cast<char>('a' + rnd(26)));
    lines.back() += "END";
    return lines;
  }

  Text value_for(const Cat& c) {
    // The value is set as display text along with its type letter, and encode_value leaves the
    // stored form in stored_value. Days stop at 28 so that every month has them. There are only 5
    // * 40 = 200 different texts, so many keys share a value and differ in the record number
    // alone.
    rm.type_letter = c.type;
    rm.validate_flag = 0;
    switch (c.type) {
      case 'B':
        rm.display_text = decode_date(date_code(1900 + rnd(120), 1 + rnd(12), 1 + rnd(28)));
        break;
      case 'C': rm.display_text = std::to_string(rnd(2000) - 500); break;
      default:
        rm.display_text = Text(1, static_cast<char>('A' + rnd(5))) + std::to_string(rnd(40));
        break;
    }
    rm.encode_value();
    return rm.stored_value;
  }

  // Stores a thought with its text. `start` holds the fields in front of the text, and the lines
  // go into the pool from place 1. write_text_lines leaves the finished image of the first record
  // in start_text, so that record is written after the call.
  void write_text(Text start, const std::vector<Text>& lines) {
    auto& b = es.block();
    for (std::size_t i = 0; i < lines.size(); ++i) b.pool[i + 1] = lines[i];
    b.text_first = 1;
    b.text_last = static_cast<int>(lines.size());
    rm.select_file(kThoughtFile);
    rm.start_text = std::move(start);
    rm.link_pos = kThoughtLinkPos;
    rm.text_pos = kThoughtTextPos;
    rm.release_flag = true;
    rm.write_text_lines();
    rm.select_file(kThoughtFile);
    rm.rec_image = rm.start_text;
    rm.write_record();
  }

  void insert(int object, const Text& key) {
    rm.select_file(object);
    rm.key_text = key;
    rm.match_len = 0;
    rm.insert_key();
    // A rec_no above 0 means the key went in. ASSERT_GT returns from the function it stands in,
    // which is why the helper has to be void.
    ASSERT_GT(rm.rec_no, 0);
  }
  void remove(int object, const Text& key) {
    rm.select_file(object);
    rm.key_text = key;
    rm.match_len = 0;
    rm.delete_key();
    ASSERT_GT(rm.rec_no, 0);
  }

  void new_thought() {
    rm.select_file(kThoughtFile);
    // The record is allocated before anything is written, because its number is part of the start
    // text and of every key.
    rm.allocate_record();
    int r = rm.rec_no;
    Live t{date_code(1950 + rnd(80), 1 + rnd(12), 1 + rnd(31)), {}};
    std::vector<int> chosen;
    for (int k = rnd(4); k > 0; --k) {
      int c = 1 + rnd(5);
      // A category drawn twice is skipped, so a thought ends up with 0 to 3 different categories.
      if (std::find(chosen.begin(), chosen.end(), c) != chosen.end()) continue;
      chosen.push_back(c);
      t.slots.push_back({c, value_for(cats[static_cast<std::size_t>(c - 1)])});
    }
    Text slots;
    for (const auto& [c, v] : t.slots) slots += chr(c) + pad(v, 12);
    while (slots.size() < 65) slots += chr(0) + Text(12, ' ');
    // The slots are filled up to 5 * 13 = 65 bytes, a category byte and 12 value bytes each.
    // Around them stand the record number, a zero byte, the date and an empty link.
    write_text(int_text(r) + chr(0) + int_text(t.date) + slots + int_text(0), some_lines());
    insert(kDateIndex, int_hi_text(t.date) + int_text(r));
    for (const auto& [c, v] : t.slots) {
      auto& cat = cats[static_cast<std::size_t>(c - 1)];
      insert(cat.type, chr(c) + v + int_text(r));
      ++cat.uses;
    }
    live[r] = t;
  }

  void update_thought(int r) {
    rm.select_file(kThoughtFile);
    rm.read_record(r);
    // The image just read serves as the start, so date and categories stay as they were and no
    // index has to change; only the length of the chain can.
    write_text(rm.rec_image, some_lines());
  }

  void delete_thought(int r) {
    // A reference into `live`, so the erase has to be the last step: the date is still needed for
    // the key removed just before it.
    const Live& t = live[r];
    for (const auto& [c, v] : t.slots) {
      auto& cat = cats[static_cast<std::size_t>(c - 1)];
      remove(cat.type, chr(c) + v + int_text(r));
      --cat.uses;
    }
    rm.select_file(kThoughtFile);
    int link = r;
    bool first = true;
    // Marks the thought and its whole chain. The link is at a different position in the first
    // record than in the continuations, and `first` chooses between them.
    while (link != 0) {
      Text raw = rm.read_raw(link);
      int next = int_at(raw, first ? kThoughtLinkPos : kContinuationLinkPos);
      mark_deleted(raw);
      rm.write_raw(link, raw);
      link = next;
      first = false;
    }
    remove(kDateIndex, int_hi_text(t.date) + int_text(r));
    live.erase(r);
  }

  void finish() {
    // Definitions are entered once, when the use counts are final; a category without uses gets
    // none. The entry is 12 + 2 + 1 + 4 + 1 + 12 = 32 bytes.
    for (const auto& c : cats)
      if (c.uses > 0)
        insert(kCategoryIndex, pad(c.name, 12) + int_text(c.uses) + chr(c.number) + Text(4, '\0') +
                                   chr(c.type) + Text(12, ' '));
    rm.select_file(kAppStateFile);
    rm.allocate_record();
    int p1 = rm.rec_no;
    rm.allocate_record();
    int p2 = rm.rec_no;
    Text collection;
    // Stops at 20 bytes, which is ten thoughts.
    for (auto it = live.begin(); it != live.end() && collection.size() < 20; ++it)
      collection += int_text(it->first);
    rm.write_raw(
        p2, chr(kAppStateFile) + chr(2) + chr(static_cast<int>(collection.size())) + collection);
    AppStatePart1 a;
    a.part2 = p2;
    // Needs at least one live thought, so build() must be called with 1 or more. Each round adds a
    // thought before it may delete one, so the map is then never empty here.
    a.current_thought = live.begin()->first;
    rm.write_raw(p1, a.bytes());
    rm.release();
  }

  // Thoughts, updates and deletions in a random mix.
  void build(int thoughts) {
    // Every fifth round rewrites a text and every seventh deletes a thought, each picked at random
    // from the live ones. With 1200 rounds that is 240 updates and 171 deletions, which leaves
    // 1029 thoughts.
    for (int i = 0; i < thoughts; ++i) {
      new_thought();
      if (i % 5 == 4)
        update_thought(std::next(live.begin(), rnd(static_cast<int>(live.size())))->first);
      if (i % 7 == 6)
        delete_thought(std::next(live.begin(), rnd(static_cast<int>(live.size())))->first);
    }
    finish();
  }

  fs::path file() const { return es.path(es.main_file()); }
  Descriptions descriptions() const { return load_descriptions(es.path("ZRN20.DB")); }
  std::string bytes() const { return es.file_bytes(es.main_file()); }
};

// The first record at or after `from` whose bytes satisfy f.
int find_record(const std::string& file, const std::function<bool(std::string_view)>& f,
                int from = 2) {
  // Looks at whole records only and hands over 255 of the 256 bytes. The result 0 means none was
  // found, which is free for that use because records count from 1.
  for (int r = from; static_cast<std::size_t>(r) * 256 <= file.size(); ++r)
    if (f(std::string_view(file).substr(static_cast<std::size_t>(r - 1) * 256, 255))) return r;
  return 0;
}

TEST(CheckerOnEngineFiles, ManyInsertsUpdatesAndDeletionsAreSound) {
  EngineApp app;
  app.build(1200);
  auto r = check_data_file(app.file(), app.descriptions());
  EXPECT_TRUE(r.sound()) << faults_of(r);
  EXPECT_EQ(r.thoughts, static_cast<int>(app.live.size()));
  EXPECT_GT(r.deleted, 0);
  EXPECT_EQ(r.indexes, 5);
}

TEST(CheckerOnEngineFiles, SingleBytesOfDamageAreReported) {
  EngineApp app;
  app.build(400);
  const std::string sound = app.bytes();
  auto rec_pos = [](int r, int pos) {
    // Turns a record and a position, both counted from 1, into an offset from 0: record 2,
    // position 1 is byte 256.
    return static_cast<std::size_t>(r - 1) * 256 + static_cast<std::size_t>(pos - 1);
  };
  auto is = [](int object, int level) {
    return [=](std::string_view rec) {
      // Asks for room for two date entries, as the key order can only be broken where there is a
      // second key. A category entry is 32 bytes long, so one is enough to pass.
      return byte_at(rec, kObjectPos) == object && byte_at(rec, kNodeLevelPos) == level &&
             byte_at(rec, kNodeEndPos) >= kNodeEntriesPos + 2 * kDateEntry;
    };
  };
  int date_leaf = find_record(sound, is(kDateIndex, 1));
  int alpha_leaf = find_record(sound, [](std::string_view rec) {
    return byte_at(rec, kObjectPos) == kAlphaValueIndex && byte_at(rec, kNodeLevelPos) == 1 &&
           byte_at(rec, kNodeEndPos) > kNodeEntriesPos;
  });
  int category_leaf = find_record(sound, is(kCategoryIndex, 1));
  int chained = find_record(sound, [](std::string_view rec) {
    return byte_at(rec, kObjectPos) == kThoughtFile && int_at(rec, kThoughtLinkPos) > 0;
  });
  int first_free = int_at(sound, kFreeHeadPos);
  // A record that was not found is 0, and rec_pos would turn that into an offset far outside the
  // file.
  ASSERT_TRUE(date_leaf && alpha_leaf && category_leaf && chained && first_free);
  int continuation =
      int_at(std::string_view(sound).substr(rec_pos(chained, 1), kRecordLength), kThoughtLinkPos);

  struct Poke {
    const char* name;
    std::size_t at;
    int value;
    const char* fault;
  };
  // Each entry changes one byte. For a two-byte number + 1 hits the high byte, so a link becomes
  // at least 127 * 256 = 32512, past the end of this file. In a date key the high byte comes
  // first, so 0xFF there lifts the first key above the second.
  const Poke pokes[] = {
      {"date key order", rec_pos(date_leaf, kNodeEntriesPos), 0xFF, "is not above entry 1"},
      {"alpha entry's thought", rec_pos(alpha_leaf, kNodeEntriesPos + 1 + kSlotValueLength), 0x7F,
       "has no entry in the alpha value index"},
      {"use count", rec_pos(category_leaf, entry_byte(0, kCategoryEntry, kDefUsesPos)), 0x7F,
       "its use count is"},
      {"free record", rec_pos(first_free, kObjectPos), kThoughtFile, "the lines have no end byte"},
      {"free list head", rec_pos(1, kFreeHeadPos), 0x7F, "free list: its head is record"},
      {"text link", rec_pos(chained, kThoughtLinkPos + 1), 0x7F, "which is outside the file"},
      {"owner byte", rec_pos(continuation, kMarkPos), 70, "has the owner byte 70, not 69"},
      {"node level", rec_pos(date_leaf, kNodeLevelPos), 3, "has level 3"},
      {"end position", rec_pos(alpha_leaf, kNodeEndPos), 8, "is not on an entry boundary"},
      {"high-water mark", rec_pos(1, kHighWaterPos + 1), 0x7F, "high-water mark"},
  };
  test::TempDir dir;
  fs::path p = dir.path() / "TEST.T22";
  for (const auto& k : pokes) {
    // Starts from the sound bytes each time, so the damages do not add up.
    std::string damaged = sound;
    ASSERT_LT(k.at, damaged.size()) << k.name;
    damaged[k.at] = static_cast<char>(k.value);
    { std::ofstream(p, std::ios::binary) << damaged; }
    // The unnamed stream above is closed at the end of its statement, so the damaged bytes are in
    // the file before the checker opens it.
    auto r = check_data_file(p, app.descriptions());
    bool found = false;
    for (const auto& x : r.faults) found = found || x.find(k.fault) != std::string::npos;
    EXPECT_TRUE(found) << k.name << ": expected \"" << k.fault << "\" among\n" << faults_of(r);
  }
}

}  // namespace
}  // namespace zarn::engine
