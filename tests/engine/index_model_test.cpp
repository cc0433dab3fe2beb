// Randomized model test: inserts, replaces, deletes, finds and next-key scans on every index of an
// application at once, in one data file, against a std::map per index; at several node
// capacities, with and without trusting the node cache, across hand-overs and releases. After
// every batch the indexes are scanned whole, their trees walked and the file checked.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "engine/checker.h"
#include "engine/layouts.h"
#include "engine/object_descriptions.h"
#include "engine/record_manager.h"
#include "engine/value_coding.h"
#include "tests/support/engine_fixture.h"

namespace zarn::engine {
namespace {

using test::EngineSession;

struct Shape {
  int object, key, entry;
};
// The application's indexes: category, date values, numeric values, alpha values, dates.
const Shape kShapes[] = {{65, 12, 32}, {66, 5, 5}, {67, 11, 11}, {68, 15, 15}, {71, 4, 4}};

class Model {
 public:
  Model(EngineSession& es, std::mt19937& rng) : es_(es), rng_(rng) {
    for (const auto& s : kShapes) maps_[s.object];
  }

  void run(int ops) {
    try {
      for (int i = 0; i < ops && !::testing::Test::HasFailure(); ++i) step();
    } catch (const Transfer&) {
      FAIL() << es_.row(24);
    }
  }

  // Every index scanned whole against its map, and its tree walked.
  void verify_all() {
    try {
      for (const auto& s : kShapes) {
        scan_all(s);
        walk(s);
      }
    } catch (const Transfer&) {
      FAIL() << es_.row(24);
    }
  }

  int height(const Shape& s) {
    return byte_at(es_.block().pool[512 + s.object], layout::description_pos::kHeight);
  }

 private:
  RecordManager& rm() { return es_.rm(); }
  std::map<Text, Text>& map(const Shape& s) { return maps_[s.object]; }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  int byte() { return pick(256); }

  // A key of the index's form, drawn from a domain small enough to repeat.
  Text random_key(const Shape& s) {
    int rec = 1 + pick(400);
    switch (s.object) {
      case 65: {
        Text name;
        int len = 1 + pick(5);
        for (int i = 0; i < len; ++i) name += static_cast<char>("ABCDE\xE9 "[pick(7)]);
        return pad(name, 12);
      }
      case 66: return chr(1 + pick(4)) + int_hi_text(pick(40) * 373) + int_text(rec);
      case 67: {
        static const double values[] = {0, 1, -1, 0.5, 10, -5, 5, 1E+30, -1E-30, 123.25};
        return chr(1 + pick(4)) + encode_number(values[pick(10)]) + int_text(rec);
      }
      case 68: {
        Text v;
        for (int i = 0; i < 12; ++i) v += static_cast<char>(pick(3) == 0 ? byte() : 'A' + pick(3));
        return chr(1 + pick(4)) + v + int_text(rec);
      }
      default: return int_hi_text(pick(60)) + int_text(rec);
    }
  }

  Text entry_for(const Shape& s, const Text& key) {
    Text e = key;
    while (static_cast<int>(e.size()) < s.entry) e += static_cast<char>(byte());
    return e;
  }

  // An existing key near a random one, or a random one when the index is empty.
  Text some_key(const Shape& s) {
    auto& m = map(s);
    Text k = random_key(s);
    if (m.empty() || pick(3) == 0) return k;
    auto it = m.lower_bound(k);
    if (it == m.end()) it = m.begin();
    return it->first;
  }

  void select(const Shape& s) { rm().select_file(s.object); }

  void step() {
    const Shape& s = kShapes[pick(5)];
    auto& m = map(s);
    int op = pick(100);
    select(s);
    if (op < 40) {
      Text k = random_key(s);
      Text e = entry_for(s, k);
      rm().key_text = e;
      rm().insert_key();
      bool absent = !m.count(k);
      ASSERT_EQ(rm().rec_no > 0, absent) << "insert " << s.object;
      ASSERT_EQ(rm().rec_no == -1, !absent);
      if (absent) {
        m[k] = e;
        ASSERT_EQ(rm().key_text, e);
      }
    } else if (op < 60) {
      Text k = some_key(s);
      rm().key_text = k;
      rm().delete_key();
      ASSERT_EQ(rm().rec_no > 0, m.erase(k) == 1) << "delete " << s.object;
    } else if (op < 68) {
      Text k = some_key(s);
      Text e = entry_for(s, k);
      rm().key_text = e;
      rm().replace_key();
      bool present = m.count(k) == 1;
      ASSERT_EQ(rm().rec_no > 0, present) << "replace " << s.object;
      if (present) m[k] = e;
    } else if (op < 78) {
      Text k = some_key(s);
      rm().key_text = k;
      rm().find_key();
      auto it = m.find(k);
      ASSERT_EQ(rm().rec_no, it == m.end() ? -1 : 1) << "find " << s.object;
      if (it != m.end()) {
        ASSERT_EQ(rm().key_text, it->second);
      }
    } else {
      // A find by prefix or by "not lower than", then a run of next-key with the same mode.
      Text k = random_key(s).substr(0, static_cast<std::size_t>(pick(s.key + 1)));
      int mode = pick(2) == 0 ? -1 : 1 + pick(s.key);
      Text low = pad(k, static_cast<std::size_t>(s.key), '\0');
      auto it = m.lower_bound(low);
      auto matches = [&](std::map<Text, Text>::iterator i) {
        return i != m.end() && (mode < 0 || low.compare(0, static_cast<std::size_t>(mode), i->first,
                                                        0, static_cast<std::size_t>(mode)) == 0);
      };
      rm().key_text = k;
      rm().match_len = mode;
      rm().find_key();
      ASSERT_EQ(rm().match_len, 0);
      ASSERT_EQ(rm().rec_no == 1, matches(it)) << "find mode " << mode << " in " << s.object;
      if (rm().rec_no != 1) return;
      ASSERT_EQ(rm().key_text, it->second);
      int steps = pick(60);
      for (int i = 0; i < steps; ++i) {
        Text previous = rm().key_text;  // next-key takes the previous entry in key_text
        if (pick(10) == 0) interleave(s);
        if (pick(40) == 0) {
          es_.handover(pick(2) ? ModuleKind::M : ModuleKind::R);
          select(s);
        }
        rm().key_text = previous;
        ++it;
        rm().match_len = mode;
        rm().next_key();
        bool more = mode < 0 ? it != m.end() : matches(it);
        ASSERT_EQ(rm().rec_no == 1, more) << "next-key mode " << mode << " in " << s.object;
        if (!more) break;
        ASSERT_EQ(rm().key_text, it->second);
      }
    }
  }

  // Work on another index between two next-key calls: each index keeps its own cursor.
  void interleave(const Shape& current) {
    const Shape& o = kShapes[pick(5)];
    if (o.object == current.object) return;
    select(o);
    Text k = some_key(o);
    rm().key_text = k;
    rm().find_key();
    ASSERT_EQ(rm().rec_no == 1, map(o).count(k) == 1)
        << "find in " << o.object << " between next-keys in " << current.object;
    select(current);
  }

  void scan_all(const Shape& s) {
    auto& m = map(s);
    select(s);
    rm().key_text.clear();
    rm().match_len = -1;
    rm().find_key();
    auto it = m.begin();
    std::size_t n = 0;
    while (rm().rec_no == 1) {
      ASSERT_NE(it, m.end()) << "scan of " << s.object << " longer than the model";
      ASSERT_EQ(rm().key_text, it->second);
      ++it;
      ++n;
      rm().next_key();
    }
    ASSERT_EQ(n, m.size()) << "scan of " << s.object;
  }

  // The tree from the root: levels descend by one, entries ascend, every inner key is at least
  // the highest key below it and below the lowest key of the next subtree, and the leaves in
  // tree order are the leaf chain.
  void walk(const Shape& s) {
    const Text& d = es_.block().pool[512 + s.object];
    int root = int_at(d, layout::description_pos::kRoot);
    if (root < 1) return;
    std::vector<int> leaves;
    Text last;   // the highest leaf key so far
    Text bound;  // every later key lies above this separator
    std::function<Text(int, int)> visit = [&](int r, int level) -> Text {
      Text rec = es_.disk_record(es_.main_file(), r).substr(0, layout::kRecordLength);
      auto node = layout::IndexNode::parse(rec, s.entry, s.key);
      EXPECT_TRUE(node.fault.empty()) << node.fault;
      EXPECT_EQ(byte_at(rec, layout::kObjectPos), s.object);
      if (level < 0) level = node.level;
      EXPECT_EQ(node.level, level);
      Text highest, previous;
      for (const auto& e : node.entries) {
        Text k = e.substr(0, static_cast<std::size_t>(s.key));
        EXPECT_TRUE(previous.empty() || previous < k) << "order in node " << r;
        previous = k;
        if (node.level == 1) {
          EXPECT_TRUE(last.empty() || last < k);
          EXPECT_TRUE(bound.empty() || bound < k) << "key below an earlier separator";
          last = highest = k;
        } else {
          Text below = visit(layout::IndexNode::child_of(e, s.key), level - 1);
          EXPECT_TRUE(below.empty() || below <= k)
              << "separator below its subtree in node " << r << " of " << s.object;
          bound = std::max(bound, k);
          if (!below.empty()) highest = below;
        }
      }
      if (node.level == 1) leaves.push_back(r);
      return highest;
    };
    visit(root, -1);
    std::vector<int> chain;
    for (int r = leaves.front(); r != 0 && chain.size() <= leaves.size();
         r = int_at(es_.disk_record(es_.main_file(), r), layout::kNodeLinkPos))
      chain.push_back(r);
    EXPECT_EQ(chain, leaves) << "leaf chain of " << s.object;
  }

  EngineSession& es_;
  std::mt19937& rng_;
  std::map<int, std::map<Text, Text>> maps_;
};

// The model's entries are random keys, not an application's thoughts and categories: the
// checker's cross-checks of categories and value entries against thoughts do not apply to them.
bool cross_check(const std::string& fault) {
  return fault.rfind("category index: the category ", 0) == 0 ||
         (fault.rfind("category ", 0) == 0 &&
          fault.find(": its use count is ") != std::string::npos) ||
         (fault.find(": the entry ") != std::string::npos &&
          fault.find(" points at ") != std::string::npos);
}

// The data-file checker's walk of the whole file: header, free list, every index's nodes, order,
// inner keys and leaf chain.
void check_structure(EngineSession& es) {
  CheckOptions options;
  options.kind = FileKind::Application;
  options.max_faults = 1000000;
  auto report =
      check_data_file(es.path(es.main_file()), load_descriptions(es.path("ZRN20.DB")), options);
  ASSERT_TRUE(report.readable) << report.error;
  for (const auto& f : report.faults)
    if (!cross_check(f)) ADD_FAILURE() << f;
  EXPECT_EQ(report.indexes, 5);
}

struct Config {
  const char* name;
  bool small;  // small node capacities: four entries at the widest level, deep trees
  bool trust;  // engine_options.trusts_caches
};

class IndexModelTest : public ::testing::TestWithParam<Config> {};

TEST_P(IndexModelTest, AgreesWithAMap) {
  const Config c = GetParam();
  EngineSession es;
  if (c.small) {
    for (const auto& s : kShapes) {
      int widest = std::max(s.entry, s.key + 2);
      es.set_description(s.object,
                         index_description(s.object, 22, 7 + 4 * widest, s.entry, s.key, 11));
    }
  }
  es.trust_cache(c.trust);
  std::mt19937 rng(c.small * 2 + c.trust + 11);
  Model model(es, rng);
  for (int batch = 0; batch < 8; ++batch) {
    model.run(2500);
    if (::testing::Test::HasFatalFailure()) return;
    model.verify_all();
    check_structure(es);
    if (::testing::Test::HasFailure()) return;
    // A hand-over, and now and then the data file released and opened again.
    es.handover(batch % 2 ? ModuleKind::R : ModuleKind::M);
    if (batch % 3 == 2) {
      es.rm().select_file(65);
      es.rm().release();
    }
  }
  for (const auto& s : kShapes) {
    EXPECT_GE(model.height(s), c.small ? 3 : 1) << s.object;
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, IndexModelTest,
                         ::testing::Values(Config{"Wide", false, false},
                                           Config{"WideTrusted", false, true},
                                           Config{"Small", true, false},
                                           Config{"SmallTrusted", true, true}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace zarn::engine
