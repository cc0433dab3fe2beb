#include "kernel/thought_list.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

namespace zarn {
namespace {

// Whether bytes hold an entry r at an even offset, walked entry by entry.
bool walked(const Text& bytes, int r) {
  const Text t = int_text(r);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    if (bytes.compare(i, 2, t) == 0) return true;
  return false;
}

// Every change a list takes, in random order, with the counts asked for after each: the answer is
// always the walk's, whatever changed the list since the counts were made.
TEST(ThoughtList, ContainsAgreesWithAWalkThroughEveryKindOfChange) {
  // From an empty list (short lists are looked through) and from a long one (counted).
  Text long_list;
  for (int i = 0; i < 300; ++i) long_list += int_text(100 + i % 150);
  for (const Text& start : {Text(), long_list}) {
    std::mt19937 rng(7);
    ThoughtList list = start, other = int_text(3) + int_text(5);
    Text model = start;
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 4000; ++step) {
      const int r = pick(12);  // few numbers, so that entries repeat and tombstones (0) appear
      switch (pick(11)) {
        case 0:
          list.append(r);
          model += int_text(r);
          break;
        case 1:
          list.prepend(r);
          model.insert(0, int_text(r));
          break;
        case 2:
          if (!model.empty()) {
            const std::size_t at =
                2 * static_cast<std::size_t>(pick(static_cast<int>(model.size() / 2) + 1));
            list.erase_entry(at);
            if (at < model.size()) model.erase(at, 2);
          }
          break;
        case 3:
          if (model.size() >= 2) {
            const std::size_t at =
                2 * static_cast<std::size_t>(pick(static_cast<int>(model.size() / 2)));
            list.set_entry(at, r);
            model.replace(at, 2, int_text(r));
          }
          break;
        case 4:
          list += int_text(r) + int_text(r + 1);
          model += int_text(r) + int_text(r + 1);
          break;
        case 5:
          if (pick(20) == 0) {
            list = "A";  // the marker holds no entry
            model = "A";
          }
          break;
        case 6:
          if (pick(10) == 0) {
            list.clear();
            model.clear();
          }
          break;
        case 7: {
          // Swapped with another list, as the list switch does, and back.
          std::swap(list, other);
          std::swap(list, other);
          break;
        }
        case 8: {
          const ThoughtList copy = list;
          list = copy;
          break;
        }
        case 9:
          if (pick(30) == 0) {
            const Text bytes = int_text(r) + int_text(0);
            list = bytes;
            model = bytes;
          }
          break;
        default: break;
      }
      if (model == "A" && pick(2) == 0) {
        list.clear();
        model.clear();
      }
      ASSERT_EQ(list.bytes(), model) << "step " << step;
      for (const int asked : {pick(14), 100 + pick(160)})
        ASSERT_EQ(list.contains(asked), model != "A" && walked(model, asked))
            << "step " << step << ", thought " << asked << ", from " << start.size() / 2;
    }
  }
}

TEST(ThoughtList, ASetEntryPastTheEndGrowsTheListWithTombstones) {
  ThoughtList list = int_text(4);
  ASSERT_TRUE(list.contains(4));
  list.set_entry(4, 9);
  EXPECT_EQ(list.bytes(), int_text(4) + int_text(0) + int_text(9));
  EXPECT_TRUE(list.contains(9));
  EXPECT_TRUE(list.contains(0));
  list.erase_entry(6);  // past the end: nothing
  EXPECT_EQ(list.size(), 6u);
}

}  // namespace
}  // namespace zarn
