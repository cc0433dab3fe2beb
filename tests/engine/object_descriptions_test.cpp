/*
 * Checks the built-in object descriptions that a new dictionary is given. The tests look at their
 * fixed fields and at the number of cache entries they call for together, work out again how many
 * levels each index can need, and then write the set to a dictionary file and read it back.
 */
#include "engine/object_descriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/layouts.h"
#include "tests/support/test_platform.h"

namespace zarn::engine {
namespace {

TEST(ObjectDescriptions, StandardSet) {
  std::map<int, Text> d;
  for (const auto& [n, rec] : standard_descriptions()) {
    ASSERT_EQ(rec.size(), 64u) << n;
    // A number that appears twice fails here instead of being dropped by the map.
    ASSERT_TRUE(d.emplace(n, rec).second) << n;
  }
  // Must come before the lookups below, because d[n] would insert an empty text for a missing
  // number.
  for (int n : {22, 25, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73}) ASSERT_TRUE(d.count(n)) << n;
  namespace at = layout::description_pos;
  for (int f : {22, 25}) {
    EXPECT_EQ(int_at(d[f], at::kRecordLength), 256);
    EXPECT_GT(int_at(d[f], at::kInitialAllocation), 0);
    EXPECT_GT(int_at(d[f], at::kExtensionSize), 0);
    EXPECT_EQ(byte_at(d[f], at::kOpenFileNumber), 0);  // working position: not open
  }
  struct Want {
    int object, key, entry;
  } want[] = {{65, 12, 32}, {66, 5, 5}, {67, 11, 11}, {68, 15, 15}, {70, 3, 3}, {71, 4, 4}};
  int cache_entries = 0;
  for (const auto& w : want) {
    const Text& r = d[w.object];
    EXPECT_EQ(byte_at(r, at::kObject), w.object);
    EXPECT_EQ(byte_at(r, at::kFileId), 22);
    EXPECT_EQ(byte_at(r, at::kNodeCapacity), 255);
    EXPECT_EQ(byte_at(r, at::kLeafEntryLength), w.entry);
    EXPECT_EQ(byte_at(r, at::kKeyLength), w.key);
    EXPECT_GE(byte_at(r, at::kMaxLevels), 5);
    for (int p : {at::kRoot, at::kRoot + 1, at::kLeafCursor, at::kHeight})
      EXPECT_EQ(byte_at(r, p), 0) << w.object << " " << p;
  }
  for (int n = 64; n <= 73; ++n) {
    EXPECT_EQ(byte_at(d[n], at::kFileId), 22) << n;
    cache_entries += byte_at(d[n], at::kMaxLevels) + 1;
  }
  // The screen-form database's index and thought file come on top of the application's objects.
  cache_entries += byte_at(d[68], at::kMaxLevels) + 1 + byte_at(d[69], at::kMaxLevels) + 1;
  EXPECT_LE(cache_entries, 740 - 676);
}

// The level limits hold the largest tree a file of 32767 records can carry: every inner node
// other than the root keeps at least the smaller half of a split.
TEST(ObjectDescriptions, LevelLimitsCoverTheLargestFile) {
  for (const auto& s : index_shapes()) {
    // An inner entry is the key and a 2-byte child number. With a key of 15, e = 17, n = 14, h = 7
    // and f = 7, so the leaves go 2, 14, 98, 686, 4802 while the height goes from 2 to 6. The next
    // step, 33614, is past 32766, so the limit is 6.
    int e = s.key_length + 2;
    int n = (kNodeCapacity - 7) / e, h = kNodeCapacity / (2 * e);
    long f = std::min(h, n - h);
    long leaves = 2;
    int height = 2;
    while (leaves * f <= 32766) leaves *= f, ++height;
    EXPECT_EQ(s.levels, height) << s.object;
  }
}

TEST(ObjectDescriptions, WrittenIntoADictionary) {
  test::TestPlatform pf;
  auto dict = pf.dos.open_random("ZRN20.DB", 64);
  // Record 2 is written first to show that the descriptions leave it alone.
  dict->write(2, "system record");
  write_object_descriptions(*dict);
  EXPECT_EQ(dict->read(2).substr(0, 13), "system record");
  for (const auto& [n, rec] : standard_descriptions()) EXPECT_EQ(dict->read(n), rec) << n;
  EXPECT_EQ(dict->read(100), Text(64, '\0'));
}

}  // namespace
}  // namespace zarn::engine
