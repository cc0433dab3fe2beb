/*
 * Checks how repair_app_state mends a saved application state and its collection, a list of
 * two-byte record numbers. The base state has nothing wrong in it, and why_not answers for the
 * data file, telling whether a record number is a thought, a deleted thought or something else. A
 * test alters a copy of that state, passes it on with a collection, and then looks at two results:
 * the faults returned as sentences and the values changed in place. What was right has to come
 * through unchanged.
 */
#include "engine/app_state_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace zarn::engine {
namespace {

using layout::AppStatePart1;

// Records 5 and 9 are thoughts; record 7 is a deleted one; the file ends at record 20.
NamedRecord why_not(int r) {
  if (r == 5 || r == 9) return {};
  if (r == 7) return {NamedRecord::Kind::DeletedThought, {}};
  // Record 1 is the header, so 2 to 20 is the range inside the file: 1 and 21 are outside it,
  // while 8 is inside but no thought. The words become the end of the fault's sentence.
  return {NamedRecord::Kind::Other,
          r < 2 || r > 20 ? "which is outside the file" : "which is no thought"};
}

// A state as the screens leave it, with a value of every kind that is right.
AppStatePart1 sound_state() {
  AppStatePart1 a;
  // The criteria go from a lone category byte, through a category with an operator, to a category,
  // operator, type code and value. A blank operator before a type code, as in the fourth, is right
  // too.
  a.conditions = {Text(1, 3), Text{4, '>', '='}, Text{2, '=', ' ', 'B'} + int_hi_text(1000),
                  Text{6, ' ', ' ', 'F', 0}, Text{1, '^', ' ', 'D'} + pad("RED", 12)};
  a.match_texts = {"Tax", "", pad("", 12, 'x')};
  a.editor.left_margin = 40;
  a.editor.right_margin = 41;
  a.editor.alt_keys = "abcdefghijkl";
  // Zeros fill the unused places up to 12 bytes, so the step from 80 down to 0 does not count as a
  // break in the ascending order.
  a.editor.tab_stops = Text{1, 8, 80} + Text(9, '\0');
  a.select_index = 68;
  a.current_thought = 9;
  a.print_options = Text{1, 1, 0, static_cast<char>(255), 1, 1, 1} + int_text(999) +
                    Text{0, 5, 0, 0, 99, 99, 99, 0, 9};
  return a;
}

TEST(AppStateRules, ASoundStateIsLeftAlone) {
  for (auto change : std::initializer_list<std::function<void(AppStatePart1&)>>{
           [](AppStatePart1&) {},
           [](AppStatePart1& a) {  // as a new application has it
             a = AppStatePart1{};
             a.editor.tab_stops = Text(12, '\0');
             // Options that are zero throughout pass as not yet set, although a page length of 0
             // among options that are set is a fault in the cases further down.
             a.print_options = Text(18, '\0');
           }}) {
    AppStatePart1 a = sound_state();
    change(a);
    const AppStatePart1 before = a;
    // The 0 is a tombstone. Since why_not calls record 0 outside the file, the test passes only if
    // zeros are left alone whatever that answer is.
    Text collection = int_text(5) + int_text(0) + int_text(9);
    auto r = repair_app_state(a, collection, why_not);
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(r.empty()) << r.front().sentence();
    EXPECT_EQ(a.bytes(), before.bytes());
    EXPECT_EQ(collection, int_text(5) + int_text(0) + int_text(9));
  }
}

// A run killed after deleting the thought the saved state names (the state is written only when
// the application is left): the current thought is then none and the collection keeps a
// tombstone, as the delete itself leaves them, and nothing is told as wrong.
TEST(AppStateRules, AThoughtDeletedSinceTheStateWasSavedIsNoFault) {
  AppStatePart1 a = sound_state();
  a.current_thought = 7;
  Text collection = int_text(5) + int_text(7) + int_text(9);
  EXPECT_TRUE(repair_app_state(a, collection, why_not).empty());
  EXPECT_EQ(a.current_thought, 0);
  EXPECT_EQ(collection, int_text(5) + int_text(0) + int_text(9));
}

TEST(AppStateRules, AValueThatCannotBeRightGetsItsDefault) {
  // One damage to the sound state or its collection, the full sentence it must be reported with,
  // and a check of the value left after the repair.
  struct Case {
    const char* damage;
    std::function<void(AppStatePart1&, Text&)> apply;
    const char* sentence;
    std::function<bool(const AppStatePart1&, const Text&)> repaired;
  };
  const Case cases[] = {
      {"a current thought of -1", [](auto& a, auto&) { a.current_thought = -1; },
       "the current thought is record -1, which is outside the file",
       [](const auto& a, const auto&) { return a.current_thought == 0; }},
      {"margins 200 and 10",
       [](auto& a, auto&) {
         a.editor.left_margin = 200;
         a.editor.right_margin = 10;
       },
       "the margins are columns 200 and 10",
       [](const auto& a, const auto&) {
         return a.editor.left_margin == 1 && a.editor.right_margin == 80;
       }},
      {"a right margin past the screen", [](auto& a, auto&) { a.editor.right_margin = 81; },
       "the margins are columns 40 and 81",
       [](const auto& a, const auto&) { return a.editor.right_margin == 80; }},
      {"tab stops out of order",
       [](auto& a, auto&) {
         a.editor.tab_stops = Text{50, 20} + Text(10, '\0');
       },
       "the tab stops are not in ascending order",
       [](const auto& a, const auto&) {
         return a.editor.tab_stops == pad(default_tab_stops(), 12, '\0');
       }},
      {"a tab stop off the screen",
       [](auto& a, auto&) {
         a.editor.tab_stops = Text{10, 90} + Text(10, '\0');
       },
       "the tab stops have column 90, which is off the screen",
       [](const auto& a, const auto&) {
         return a.editor.tab_stops == pad(default_tab_stops(), 12, '\0');
       }},
      {"a search index that is no index", [](auto& a, auto&) { a.select_index = 69; },
       "the search index is object 69, which no search scans",
       [](const auto& a, const auto&) { return a.select_index == 0; }},
      {"a criterion of category 0", [](auto& a, auto&) { a.conditions[1] = Text(1, '\0'); },
       "criterion 2 names category 0",
       [](const auto& a, const auto&) {
         // The bad criterion is taken out and the later ones move up one place: the third is now
         // the second, and the fifth place is empty.
         return a.conditions[1] == Text{2, '=', ' ', 'B'} + int_hi_text(1000) &&
                a.conditions[4].empty();
       }},
      {"a criterion with an unknown operator",
       [](auto& a, auto&) {
         a.conditions[0] = Text{3, '!', '='};
       },
       "criterion 1 has an operator that is not one of ZARN's",
       [](const auto& a, const auto&) {
         return a.conditions[0] == Text{4, '>', '='};
       }},
      {"a criterion with an unknown type code",
       [](auto& a, auto&) {
         a.conditions[2] = Text{2, '=', ' ', 'H'};
       },
       "criterion 3 has a type code that is none of B, C, D and F",
       [](const auto& a, const auto&) {
         return a.conditions[2] == Text{6, ' ', ' ', 'F', 0};
       }},
      {"a matching text too long", [](auto& a, auto&) { a.match_texts[0] = Text(13, 'x'); },
       "matching text 1 has 13 characters, more than 12",
       [](const auto& a, const auto&) { return a.match_texts[0].empty(); }},
      {"no print choice",
       [](auto& a, auto&) { set_byte(a.print_options, layout::print_pos::kSelection, 0); },
       "the print options print neither A, S nor C",
       [](const auto& a, const auto&) {
         return mid(a.print_options, layout::print_pos::kAll, 3) == Text{1, 0, 0};
       }},
      {"a last line before the first",
       [](auto& a, auto&) { set_int(a.print_options, layout::print_pos::kLastLine, 10); },
       "the print options print the lines 255 to 10",
       [](const auto& a, const auto&) {
         // Both ends of the range are reset, since a first line of 255 and a last line of 10 do
         // not show which of them is wrong.
         return byte_at(a.print_options, layout::print_pos::kFirstLine) == 1 &&
                int_at(a.print_options, layout::print_pos::kLastLine) == 999;
       }},
      {"a page length of 0",
       [](auto& a, auto&) { set_byte(a.print_options, layout::print_pos::kPageLength, 0); },
       "the print options have a page length of 0",
       [](const auto& a, const auto&) {
         return byte_at(a.print_options, layout::print_pos::kPageLength) == 66;
       }},
      {"a line spacing of 12",
       [](auto& a, auto&) { set_byte(a.print_options, layout::print_pos::kSpacing, 12); },
       "the print options have a line spacing of 12",
       [](const auto& a, const auto&) {
         return byte_at(a.print_options, layout::print_pos::kSpacing) == 0;
       }},
      {"a collection listing the header",
       [](auto&, auto& c) { c = int_text(5) + int_text(1) + int_text(9); },
       "the collection lists record 1, which is outside the file",
       [](const auto&, const auto& c) { return c == int_text(5) + int_text(9); }},
      {"a collection of odd length", [](auto&, auto& c) { c = int_text(5) + Text(1, '\x09'); },
       "the collection has an odd length 3",
       [](const auto&, const auto& c) { return c == int_text(5); }},
      {"a collection too long", [](auto&, auto& c) { c = Text(202, '\0'); },
       "the collection holds 202 bytes, more than 200",
       [](const auto&, const auto& c) { return c.size() == 200; }},
  };
  // The collection cases differ from a deletion: record 1 never was a thought, so 5, 1, 9 shrinks
  // to 5, 9 without a tombstone. The 202 zero bytes are all tombstones, which leaves the length as
  // the only fault.
  for (const auto& c : cases) {
    AppStatePart1 a = sound_state();
    Text collection = int_text(5) + int_text(0) + int_text(9);
    c.apply(a, collection);
    auto r = repair_app_state(a, collection, why_not);
    // Exactly one fault shows that a damage does not spill over into other rules. ASSERT also
    // guards r[0] in the next statement, at the price of skipping the remaining cases.
    ASSERT_EQ(r.size(), 1u) << c.damage << (r.empty() ? "" : ": " + r[0].sentence());
    EXPECT_EQ(r[0].sentence(), c.sentence) << c.damage;
    EXPECT_TRUE(c.repaired(a, collection)) << c.damage;
    // A second run has to find nothing, so a default that itself breaks a rule is caught here.
    EXPECT_TRUE(repair_app_state(a, collection, why_not).empty())
        << c.damage << ": the repair is not sound";
  }
}

}  // namespace
}  // namespace zarn::engine
