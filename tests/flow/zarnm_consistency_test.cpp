// A long walk of new thoughts, categorizing, re-categorizing, removals, declined confirmations and
// collecting, after each step of which the data file must check sound (value indexes, date index
// and use counts against the thoughts) and the category table must agree with the category index.
#include <gtest/gtest.h>

#include <set>

#include "main/categories.h"
#include "tests/flow/zarnm_flow.h"

namespace zarn::test {
namespace {

using engine::layout::kCategoryIndex;

struct Consistency : ZarnmFlow {
  int stored_slots() const {
    int n = 0;
    for (const auto& sl : thought(thought_number()).slots) {
      if (!sl.category) break;
      ++n;
    }
    return n;
  }
};

TEST_F(Consistency, EveryStepOfALongWalkLeavesTheFileSound) {
  unsigned seed = 20261222;
  auto rnd = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  // Few thoughts get many changes, so that categories are freed and their numbers given again.
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
  const char* types[] = {"A", "N", "D", "A", "N", "D", "A", "N", "D", "A"};
  int counter = 0;
  // A value never typed before, so that no categorization is refused as a duplicate.
  auto fresh_value = [&](int t) {
    const int c = ++counter;
    if (*types[t] == 'A') return "V" + std::to_string(c);
    if (*types[t] == 'N') return std::to_string(c);
    return std::to_string(1 + c / 28 % 12) + "/" + std::to_string(1 + c % 28) + "/" +
           std::to_string(1950 + c / 336);
  };
  auto type_of = [&](int number) {
    for (int t = 0; t < 10; ++t)
      if (thoughts::def_name(table(number)) == pad(names[t], 12)) return t;
    return 0;
  };
  for (int step = 0; step < 150; ++step) {
    std::string log = "step " + std::to_string(step) + ":";
    const int what = step == 0 ? 0 : rnd(12);
    if (what == 11) {
      f(5);
      log += " collect";
    } else {
      int stored = 0;
      if (what == 0) {
        new_thought({"THOUGHT " + std::to_string(step)});
        log += " new";
      } else {
        f(7);
        stored = stored_slots();
        log += " categorize";
      }
      std::set<std::string> known;
      for (const Text& e : entries(kCategoryIndex)) known.insert(trimmed(thoughts::def_name(e)));
      bool used = false;
      for (int k = 1; k <= 5; ++k) {
        const int a = rnd(k <= stored ? 5 : 3);
        if ((k > stored && a == 0 && k > 1) || (k <= stored && a == 4)) {
          esc();
          log += " esc";
          break;
        }
        used = true;
        if (k <= stored && a == 0) {
          type("\r\r");
          log += " keep";
        } else if (k <= stored && a == 1) {
          type("\r" + fresh_value(type_of(thought(thought_number()).slots[k - 1].category)) + "\r");
          log += " value";
        } else if (k <= stored && a == 2) {
          key(platform::scan::kDel);
          type("\rY");
          log += " remove";
        } else {
          const int t = rnd(10);
          type(std::string(names[t]) + "\r");
          if (known.insert(names[t]).second) type(types[t]);
          type(fresh_value(t) + "\r");
          log += std::string(" ") + names[t];
        }
      }
      if (used) type(rnd(8) == 0 ? "N" : "Y");
    }
    run();
    ASSERT_EQ(status, -1) << log << "\n" << row(24);
    ASSERT_EQ(row(24).substr(0, 6), "PROMPT") << log;  // back at the menu: the script kept in step
    ASSERT_EQ(faults(), "") << log;
  }
}

}  // namespace
}  // namespace zarn::test
