// An index built whole from its sorted entries: the index operations read it as any other, it
// takes further inserts and deletes, and its nodes are full.
#include "engine/bulk_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

#include "engine/object_descriptions.h"
#include "engine/record_manager.h"
#include "platform/dos.h"
#include "tests/support/engine_fixture.h"

namespace zarn::engine {
namespace {

using namespace layout;

constexpr int kAlpha = kAlphaValueIndex;  // entries of 15 bytes: 16 to a leaf, 14 to an inner node

Text entry(int n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%012d", n * 7);
  return chr(1 + n % 3) + digits + int_text(n);
}

ObjectDescription alpha_description() {
  for (const auto& [n, bytes] : standard_descriptions())
    if (n == kAlpha) return ObjectDescription::from_dictionary(n, bytes);
  throw std::logic_error("no description of the alpha index");
}

// The application's data file holding only the alpha index, built whole from `keys` at record 2.
void write_packed(const std::filesystem::path& file, const std::set<Text>& keys) {
  platform::RandomFile f(file, kDataRecordLength);
  const PackedIndex index(alpha_description(), keys.size());
  ASSERT_TRUE(index.fits());
  std::string sorted;
  for (const Text& k : keys) sorted += k;
  int expected = 2;
  index.write(sorted, 2, [&](int r, std::string_view node) {
    EXPECT_EQ(r, expected++) << "the nodes come in record order";
    f.write(r, node);
  });
  DataFileHeader h = DataFileHeader::fresh(kMainDataFile);
  h.high_water = 1 + index.records();
  h.entries.push_back({kAlpha, index.records(), 2});
  f.write(1, h.bytes());
}

// Every entry of the index in the order next-key gives them.
std::vector<Text> scan(RecordManager& rm) {
  std::vector<Text> all;
  rm.select_file(kAlpha);
  rm.key_text.clear();
  rm.match_len = -1;
  for (rm.find_key(); rm.rec_no == 1; rm.next_key()) all.push_back(rm.key_text);
  return all;
}

TEST(PackedIndex, IsReadAsAnyIndexTakesUpdatesAndHasFullLeaves) {
  // Sizes at the edges of a leaf (16 entries) and of an inner node (14 children), and one of four
  // levels.
  for (int n : {0, 1, 16, 17, 224, 225, 3500}) {
    SCOPED_TRACE(n);
    test::EngineSession es;
    es.trust_cache(true);
    std::set<Text> keys;
    for (int i = 0; i < n; ++i) keys.insert(entry(i));
    write_packed(es.path(es.main_file()), keys);
    RecordManager& rm = es.rm();
    EXPECT_EQ(scan(rm), std::vector<Text>(keys.begin(), keys.end()));
    for (const Text& k : keys) {
      rm.select_file(kAlpha);
      rm.key_text = k;
      rm.find_key();
      ASSERT_EQ(rm.rec_no, 1) << "find " << k.substr(1, 12);
    }
    // Every leaf but the last is full.
    {
      platform::RandomFile f(es.path(es.main_file()), kDataRecordLength);
      int short_leaves = 0;
      for (int r = 2; r <= f.records(); ++r) {
        const Text node = f.read(r);
        if (byte_at(node, kNodeLevelPos) == 1 && byte_at(node, kNodeEndPos) < 7 + 16 * 15)
          ++short_leaves;
      }
      EXPECT_LE(short_leaves, 1);
    }
    // Inserts between and after the keys, and deletes, as the application goes on with it.
    std::mt19937 rng(static_cast<unsigned>(n));
    for (int i = 0; i < 400; ++i) {
      const Text k = entry(n + static_cast<int>(rng() % 2000));
      rm.select_file(kAlpha);
      rm.key_text = k;
      rm.insert_key();
      if (rm.rec_no > 0) keys.insert(k);
      if (i % 4 == 0 && !keys.empty()) {
        auto gone = keys.begin();
        std::advance(gone, static_cast<long>(rng() % keys.size()));
        rm.select_file(kAlpha);
        rm.key_text = *gone;
        rm.delete_key();
        ASSERT_GT(rm.rec_no, 0);
        keys.erase(gone);
      }
    }
    EXPECT_EQ(scan(rm), std::vector<Text>(keys.begin(), keys.end()));
  }
}

}  // namespace
}  // namespace zarn::engine
