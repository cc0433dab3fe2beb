// Selection criteria: the operators as typed, comparisons by the meaning of each value type, and the
// scan plan over the stored order of the value indexes and the date index.
#include "thoughts/criteria.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/dates.h"
#include "engine/layouts.h"
#include "engine/value_coding.h"
#include "thoughts/thought_text.h"

namespace zarn::thoughts {
namespace {

using engine::encode_number;

TEST(Criteria, TypedOperatorsAreStoredInTheirOneForm) {
  struct Case {
    const char* typed;
    int type;
    const char* stored;  // nullptr: not an operator
  };
  const Case cases[] = {
      {"=", 'D', "= "},     {"<", 'D', "< "},     {">", 'D', "> "},    {"<=", 'D', "<="},
      {"=<", 'D', "<="},    {">=", 'D', ">="},    {"=>", 'D', ">="},   {"<>", 'D', "<>"},
      {"><", 'D', "<>"},    {"^", 'D', "^ "},     {"*", 'D', "^ "},    {"^", 'C', ">="},
      {"*", 'B', ">="},     {"=A", 'D', nullptr}, {"!", 'D', nullptr}, {"==", 'D', nullptr},
      {"<<", 'C', nullptr},
  };
  for (const Case& c : cases) {
    const auto got = normalize_operator(c.typed, c.type);
    if (c.stored) EXPECT_EQ(got, std::optional<Text>(c.stored)) << c.typed;
    else EXPECT_EQ(got, std::nullopt) << c.typed;
  }
}

TEST(Criteria, NumbersAndDatesCompareByValue) {
  auto num = [](double x) { return encode_number(x); };
  auto day = [](int y, int m, int d) { return engine::encode_date_value(date_code(y, m, d)); };
  struct Case {
    const char* op;
    int type;
    Text s, v;
    bool holds;
  };
  const Case cases[] = {
      {"< ", 'C', num(-5), num(0), true},  // stored, -5 sorts after 5
      {"> ", 'C', num(-5), num(0), false},
      {"< ", 'C', num(-5), num(10), true},
      {">=", 'C', num(-20), num(-5), false},
      {"= ", 'C', num(2.5), num(2.5), true},
      {"<>", 'C', num(0), num(-0.0), false},
      {"< ", 'B', day(1940, 6, 1), day(1960, 1, 1), true},  // a negative day number
      {"> ", 'B', day(1940, 6, 1), day(1960, 1, 1), false},
      {"<=", 'B', day(1960, 1, 1), day(1960, 1, 1), true},
      {"< ", 'D', pad("APPLE", 12), pad("BANANA", 12), true},
      {"> ", 'D', pad("\xE9T\xE9", 12), pad("ZOO", 12), true},  // bytes above 127 compare unsigned
      {"^ ", 'D', pad("BLUE", 12), pad("BL", 12), true},
      {"^ ", 'D', pad("BLACK", 12), pad("BL", 12), true},
      {"^ ", 'D', pad("B", 12), pad("BL", 12), false},
      {"^ ", 'C', num(7), num(5), true},  // ^ on a number stands for >=
  };
  for (const Case& c : cases)
    EXPECT_EQ(satisfies(c.op, c.type, c.s, c.v), c.holds) << c.op << " " << c.type;
}

// The values of a category in their stored order, and those a plan examines.
struct Plans : ::testing::Test {
  HandoverBlock b;
  Plans() {
    b.category_table[3] = pad("SIZE", 12) + int_text(1) + Text{3, 0, 0, 0, 0} + "C";
    b.category_table[4] = pad("BORN", 12) + int_text(1) + Text{4, 0, 0, 0, 0} + "B";
  }
  // The values of `all` (sorted here into their stored order) that the plan examines.
  std::vector<Text> examined(std::vector<Text> all) {
    const ScanPlan plan = plan_scan(b);
    std::vector<Text> entries;
    for (const Text& v : all) entries.push_back(plan.prefix + v + int_text(2));
    std::sort(entries.begin(), entries.end());
    std::vector<Text> out;
    auto it = std::lower_bound(entries.begin(), entries.end(), plan.start_key());
    while (it != entries.end()) {
      Text to;
      const ScanPlan::Step s = plan.place(*it, to);
      if (s == ScanPlan::Step::End) break;
      if (s == ScanPlan::Step::Skip) {
        EXPECT_GT(to, *it);
        it = std::lower_bound(entries.begin(), entries.end(), to);
        continue;
      }
      out.push_back(it->substr(plan.prefix.size(), static_cast<std::size_t>(plan.width)));
      ++it;
    }
    return out;
  }
};

TEST_F(Plans, NumericScansSkipOnlyWhatTheStoredOrderRulesOut) {
  auto num = [](double x) { return encode_number(x); };
  const std::vector<Text> values = {num(-20), num(-5), num(0), num(5), num(10), num(20)};
  struct Case {
    const char* op;
    double v;
    std::vector<double> examined;  // in stored order
  };
  const Case cases[] = {
      {"= ", -5, {-5}},
      {"> ", 5, {5, -5, 10, 20, -20}},      // from 5 on; -5 lies among them
      {">=", -5, {0, 5, -5, 10, 20, -20}},  // every value may qualify
      {"< ", -5, {-5, 10, 20, -20}},        // from -5 on: below it only smaller magnitudes
      {"< ", 10, {0, 5, -5, 10, 20, -20}},  // negatives anywhere may qualify: to the end
      {"<>", 5, {0, 5, -5, 10, 20, -20}},
  };
  for (const Case& c : cases) {
    b.state_conditions[1] = chr(3) + c.op + "C" + num(c.v);
    std::vector<Text> want;
    for (double d : c.examined) want.push_back(num(d));
    EXPECT_EQ(examined(values), want) << c.op << " " << c.v;
  }
}

TEST_F(Plans, DateScansKeepToTheDaysThatCanQualify) {
  auto day = [](int y) { return engine::encode_date_value(date_code(y, 1, 1)); };
  const std::vector<Text> values = {day(1930), day(1940), day(1950), day(1960), day(1990)};
  struct Case {
    const char* op;
    int year;
    std::vector<int> examined;  // in stored order: 1950 on, then the negative days
  };
  const Case cases[] = {
      {"= ", 1940, {1940}},       {"< ", 1960, {1950, 1930, 1940}},
      {"<=", 1940, {1930, 1940}}, {"> ", 1940, {1950, 1960, 1990}},
      {">=", 1960, {1960, 1990}}, {"<>", 1960, {1950, 1960, 1990, 1930, 1940}},
  };
  for (const Case& c : cases) {
    b.state_conditions[1] = chr(4) + c.op + "B" + day(c.year);
    std::vector<Text> want;
    for (int y : c.examined) want.push_back(day(y));
    EXPECT_EQ(examined(values), want) << c.op << " " << c.year;
  }

  // The date index (no criterion) under a date range: FROM 1950 alone never reaches 1930 or 1940,
  // a TO date ends the scan of the later days but not of the early ones.
  b.state_conditions[1].clear();
  b.date_from = date_code(1950, 1, 1);
  EXPECT_EQ(examined(values), (std::vector<Text>{day(1950), day(1960), day(1990)}));
  b.date_from = kNoDate;
  b.date_to = date_code(1955, 1, 1);
  EXPECT_EQ(examined(values), (std::vector<Text>{day(1950), day(1930), day(1940)}));
}

TEST_F(Plans, ACategoryWithoutValuesIsOnlyCarried) {
  b.category_table[5] = pad("FLAG", 12) + int_text(1) + Text{5, 0, 0, 0, 0} + "F";
  b.state_conditions[1] = chr(5) + "  F" + Text(1, '\0');
  const Criterion c = Criterion::parse(b.state_conditions[1], b);
  EXPECT_FALSE(c.compares());
  // Its thoughts are looked for in the date index, each tested for the category.
  EXPECT_EQ(scan_index(b), engine::layout::kDateIndex);
  Text thought = Text(5, '\0') + chr(3) + pad("", 12) + chr(5) + pad("", 12);
  EXPECT_TRUE(thought_satisfies(c, thought));
  thought[18] = '\0';
  EXPECT_FALSE(thought_satisfies(c, thought));
}

TEST(ThoughtText, CharactersOfStoredLines) {
  // A coded line: attribute 112 ('p') over "ab", attribute 65 ('A') over "cd".
  const Text coded = Text(1, '\0') + "p" + chr(2) + "ab" + "A" + chr(2) + "cd";
  EXPECT_EQ(cut_line(coded, 3), Text(1, '\0') + "p" + chr(2) + "ab" + "A" + chr(1) + "c");
  EXPECT_EQ(cut_line(coded, 38), coded);
  EXPECT_EQ(cut_line(Text(50, 'x'), 38), Text(38, 'x'));
}

}  // namespace
}  // namespace zarn::thoughts
