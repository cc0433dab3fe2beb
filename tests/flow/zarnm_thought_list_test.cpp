// The thought list screen: pages of ten, the answers, the categorization column, removal from the
// collection, and where the list position is left.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/value_coding.h"
#include "tests/flow/selection_flow.h"

namespace zarn::test {
namespace {

using Ids = std::vector<int>;

struct ThoughtList : SelectionFlow {
  // Eleven thoughts; the earliest date is the last one stored, so entry 11 is the first stored.
  std::vector<int> eleven() {
    std::vector<int> t;
    for (int i = 1; i <= 11; ++i)
      t.push_back(add(date_code(1990, 2, 12 - i), "THOUGHT " + std::to_string(i)));
    return t;
  }
  // The collection holds these thoughts, in this order, and is the active list.
  void collection(const std::vector<int>& t) {
    thoughts::list_switch(es.session, "G");
    b.collected.clear();
    for (int r : t) b.collected += int_text(r);
    b.collected_pos = -1;
  }
  int bells() const { return es.pf.sound.bells(); }
};

TEST_F(ThoughtList, ExactlyTenFoundReturnShowsAnEmptyPageAndReturnThereLeaves) {
  const std::vector<int> t = eleven();
  f(2);
  key(platform::scan::kDown);
  type("2/1/1990\r");  // leaves out the first thought stored, dated 02/11
  type("2/10/1990\r");
  finish();
  type("\r");
  run();
  const Ids found = selection();
  ASSERT_EQ(found.size(), 10u);
  EXPECT_EQ(std::find(found.begin(), found.end(), t[0]), found.end());
  EXPECT_EQ(row(10), "");
  EXPECT_EQ(screen_text(11, 5, 5), "MSG 5");
  // Return on the empty page leaves.
  f(2);
  finish();
  type("\r");
  idle();
  type("\r");
  run();
  EXPECT_EQ(row(24).substr(0, 6), "PROMPT");
}

TEST_F(ThoughtList, TheEleventhEntryIsChosenWithTheDigitOneOnPageTwo) {
  const std::vector<int> t = eleven();
  search("");
  run();
  EXPECT_EQ(row(19), "10  02/10/90  THOUGHT 2");
  EXPECT_EQ(screen_text(21, 5, 5), "MSG 5");
  // On to page 2, back with P (from page 1 it stays there), and on again.
  search("");
  for (const char* answer : {"\r", "p", "p", "\r"}) {
    type(answer);
    idle();
  }
  run();
  EXPECT_EQ(row(10), "11  02/11/90  THOUGHT 1");
  EXPECT_EQ(screen_text(12, 5, 5), "MSG 5");
  search("");
  for (const char* answer : {"\r", "F"}) {
    type(answer);
    idle();
  }
  run();
  EXPECT_EQ(row(10), " 1**02/01/90  THOUGHT 11");

  search("");
  type("\r");
  idle();
  type("1");
  run();
  EXPECT_EQ(thought_number(), t[0]);
  EXPECT_EQ(b.collected_pos, 21);
  EXPECT_EQ(row(3), "THOUGHT 1");  // the thought is shown
  EXPECT_EQ(row(24).substr(0, 6), "PROMPT");
}

TEST_F(ThoughtList, ALetterOnAFullPageRingsAndChoosesNothing) {
  eleven();
  const int current = thought_number();
  search("");
  const int before = bells();
  type("X");
  run();
  EXPECT_EQ(bells(), before + 1);
  EXPECT_EQ(thought_number(), current);
  EXPECT_EQ(es.pf.display.cursor_row(), 21);
  EXPECT_EQ(es.pf.display.cursor_col(), 2);
  // A digit beyond the lines shown rings too.
  search("");
  type("\r");
  idle();
  type("2");
  run();
  EXPECT_EQ(bells(), before + 2);
  EXPECT_EQ(thought_number(), current);
}

TEST_F(ThoughtList, EntryNumbersAbove99ShowTheirLastTwoDigits) {
  const int a = add(kToday, "ALPHA");
  const int c = add(kToday, "GAMMA");
  std::vector<int> many;
  for (int i = 0; i < 105; ++i) many.push_back(i % 2 ? a : c);
  collection(many);
  b.collected_pos = 2 * 103 - 1;  // entry 103: the page of entries 101 to 105
  f(6);
  run();
  EXPECT_EQ(screen_text(1, 69, 10), " COLLECTED");
  EXPECT_EQ(row(3), "HEAD 86");
  EXPECT_EQ(screen_text(10, 1, 14), "01**03/15/90  ");  // entry 101, the current thought
  EXPECT_EQ(screen_text(11, 1, 19), "02  03/15/90  ALPHA");
  EXPECT_EQ(screen_text(14, 1, 4), "05**");
  EXPECT_EQ(row(15), "");
  EXPECT_EQ(screen_text(16, 5, 5), "MSG 6");
}

TEST_F(ThoughtList, TheCategorizationShownIsCriterionOnesOrTheFirst) {
  // The first line in two attribute runs, longer than the 38 characters a line shows.
  const Text first =
      Text(1, '\0') + chr(10) + chr(30) + Text(30, 'A') + chr(3) + chr(20) + Text(20, 'B');
  const int t = add(kToday, std::vector<Text>{first}, {{"SIZE", "N", "5"}, {"COLOR", "A", "RED"}});
  search("COLOR\r=\rRED\r");
  run();
  EXPECT_EQ(screen_text(10, 15, 40), Text(30, 'A') + Text(8, 'B') + Text(2, '\0'));
  EXPECT_EQ(es.pf.display.attr_at(10, 15), 10);
  EXPECT_EQ(es.pf.display.attr_at(10, 52), 3);
  EXPECT_EQ(screen_text(10, 55, 12), "COLOR       ");
  EXPECT_EQ(screen_text(10, 69, 3), "RED");

  collection({t});
  f(6);
  run();
  EXPECT_EQ(screen_text(10, 55, 12), "SIZE        ");
  EXPECT_EQ(screen_text(10, 69, 1), "5");
}

TEST_F(ThoughtList, RemovingEntryThreeClosesTheGapAndAEmptiesTheCollection) {
  std::vector<int> t;
  for (const char* s : {"ONE", "TWO", "THREE", "FOUR", "FIVE"}) t.push_back(add(kToday, s));
  collection(t);
  f(6);
  type("R");
  run();
  EXPECT_EQ(screen_text(17, 5, 5), "MSG 7");
  f(6);
  type("R3");
  run();
  EXPECT_EQ(selection(), Ids{});  // the IDEAprobe selection is untouched
  EXPECT_EQ(b.collected, int_text(t[0]) + int_text(t[1]) + int_text(t[3]) + int_text(t[4]));
  EXPECT_EQ(screen_text(12, 1, 2), " 3");
  EXPECT_EQ(screen_text(12, 15, 4), "FOUR");
  EXPECT_EQ(row(17), "");
  // Return answers nothing and clears the question; A empties the collection and leaves.
  f(6);
  type("R\r");
  run();
  EXPECT_EQ(row(16), "");
  EXPECT_EQ(es.pf.display.cursor_row(), 15);
  f(6);
  type("RA");
  run();
  EXPECT_EQ(b.kept_list == thoughts::kMarker ? b.collected : b.kept_list, "");
  EXPECT_EQ(row(24).substr(0, 6), "PROMPT");
}

TEST_F(ThoughtList, LeavingPutsTheListPositionOnTheCurrentThought) {
  std::vector<int> t;
  for (const char* s : {"ONE", "TWO", "THREE"}) t.push_back(add(kToday, s));
  collection({t[2], t[0], t[1]});
  b.current_thought = int_text(t[0]);
  f(6);
  esc();
  run();
  EXPECT_EQ(b.collected_pos, 3);
  EXPECT_EQ(screen_text(11, 3, 2), "**");
}

TEST_F(ThoughtList, TheSummaryOfLongConditionsIsCutWithDots) {
  add(kToday, "A", {{"COLOR", "A", "RED"}, {"SIZE", "N", "-5"}});
  b.state_conditions[1] = chr(1) + "^ D" + pad("RE", 12);
  b.state_conditions[2] = chr(2) + "<=C" + engine::encode_number(-2.5);
  b.state_conditions[3] = chr(2);
  b.date_from = date_code(1983, 3, 1);
  b.date_to = date_code(1990, 12, 31);
  b.match_texts[1] = "tax";
  b.match_texts[2] = "RETURN";
  thoughts::list_switch(es.session, "");
  f(4);
  run();
  const Text full =
      "COLOR ^ RE   SIZE <= -2.5   SIZE   From 03/01/83   To 12/31/90   Scan 'tax' or 'RETURN'";
  EXPECT_EQ(screen_text(5, 3, 76), full.substr(0, 73) + "...");
  EXPECT_EQ(es.pf.display.attr_at(5, 3), 10);
}

}  // namespace
}  // namespace zarn::test
