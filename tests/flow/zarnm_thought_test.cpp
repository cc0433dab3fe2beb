// New thoughts and collecting: what reaches the files and the lists.
#include <gtest/gtest.h>

#include "tests/flow/zarnm_flow.h"

namespace zarn::test {
namespace {

using engine::layout::DataFileHeader;
using engine::layout::kDateIndex;
using engine::layout::kThoughtFile;

struct NewThought : ZarnmFlow {
  // Records ever allocated to the thought file.
  int thought_records() const {
    auto h = DataFileHeader::parse(es.disk_record(es.main_file(), 1).substr(0, 255));
    const auto* e = h.find(kThoughtFile);
    return e ? e->count : 0;
  }
  Text date_key(int r) const { return int_hi_text(kToday) + int_text(r); }
};

TEST_F(NewThought, StoresTheTextDatedTodayAndMakesItCurrent) {
  // Six empty lines, the only text on line 7, and trailing empty lines that are dropped.
  new_thought({"", "", "", "", "", "", "SEVEN", "", ""});
  esc();  // no categorization
  run();
  ASSERT_FALSE(b.current_thought.empty());
  const int r = thought_number();
  auto t = thought(r);
  EXPECT_EQ(t.date, kToday);
  EXPECT_EQ(t.slots_used(), 0);
  EXPECT_EQ(t.link, 0);
  EXPECT_EQ(t.text.substr(0, 13), Text(6, '\0') + "\x05SEVEN\xff");
  EXPECT_EQ(mid(es.disk_record(es.main_file(), r), 1, 2), chr(kThoughtFile) + chr(0));
  EXPECT_EQ(b.current_thought.substr(2, 253), es.disk_record(es.main_file(), r).substr(2, 253));
  EXPECT_EQ(entries(kDateIndex), (std::vector<Text>{date_key(r)}));
  // The collection is active, positioned before its (still empty) first entry.
  EXPECT_EQ(b.kept_list, "A");
  EXPECT_EQ(b.collected, "");
  EXPECT_EQ(b.collected_pos, -1);
  EXPECT_EQ(screen_text(1, 69, 10), " COLLECTED");
  EXPECT_EQ(row(3), "");  // lines 1-6 are empty
  EXPECT_EQ(row(9), "SEVEN");
}

TEST_F(NewThought, TextBeyondTheRecordsRoomGoesToAContinuationRecord) {
  const Text line(60, 'x');
  new_thought({line + "1", line + "2", line + "3", line + "4"});  // 4 x 62 packed bytes
  esc();
  run();
  auto t = thought(thought_number());
  ASSERT_NE(t.link, 0);
  EXPECT_EQ(t.lines().lines, (std::vector<Text>{line + "1", line + "2"}));
  auto c = engine::layout::ContinuationRecord::parse(
      es.disk_record(es.main_file(), t.link).substr(0, 255));
  EXPECT_EQ(c.byte1, 0);
  EXPECT_EQ(c.owner, kThoughtFile);
  EXPECT_EQ(c.next, 0);
  EXPECT_EQ(c.lines().lines, (std::vector<Text>{line + "3", line + "4"}));
}

TEST_F(NewThought, NothingIsStoredForAnEmptyUntouchedOrDeclinedText) {
  struct Case {
    const char* what;
    Edit edit;
    const char* answer;
  };
  const Case cases[] = {
      {"blanked to nothing", {{"", "", ""}, 2}, ""},
      {"unchanged", {{"OLD"}, 0}, ""},
      {"declined", {{"TEXT"}, 2}, "N"},
  };
  new_thought({"FIRST"});
  esc();
  run();
  ASSERT_FALSE(b.current_thought.empty());
  const int before = thought_records();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edits.push_back(c.edit);
    f(1);
    type(c.answer);
    type("x");  // reaches the menu (the next prompt pair) only when nothing else asked for a key
    run();
    EXPECT_TRUE(b.current_thought.empty());
    EXPECT_EQ(thought_records(), before);
    EXPECT_EQ(entries(kDateIndex).size(), 1u);
    EXPECT_EQ(row(24), "PROMPT 10");
  }
}

TEST_F(NewThought, EscAtOnceInTheEditorStoresNothingAndAsksNothing) {
  new_thought({"FIRST"});
  esc();
  run();
  const int before = thought_records();
  real_editor = true;
  f(1);
  esc();
  type("x");  // the menu's next prompt pair: no confirmation took the key
  run();
  EXPECT_TRUE(b.current_thought.empty());
  EXPECT_EQ(thought_records(), before);
  EXPECT_EQ(row(24), "PROMPT 10");
}

TEST_F(NewThought, TypedInTheEditorAndStored) {
  real_editor = true;
  f(1);
  type("HELLO");
  esc();
  type("Y");
  esc();
  run();
  auto t = thought(thought_number());
  EXPECT_EQ(t.lines().lines, (std::vector<Text>{Text("\0\x03\x05HELLO", 8)}));
}

TEST_F(NewThought, F10InTheEditorShowsItsHelpAndComesBackToTheText) {
  auto rm = es.new_manager();
  screen::build_form_database(es.session, *rm,
                              {{screen::kHelpKind, "SCREEN-EDIT", {"ABOUT THE EDITOR"}}});
  real_editor = true;
  f(1);
  type("HEL");
  f(10);
  run();  // help waits for a key
  EXPECT_EQ(row(3), "ABOUT THE EDITOR");
  EXPECT_EQ(screen_text(1, 63, 17), "HELP: SCREEN-EDIT");

  // Leaving help puts the editor's screen back as it was, the untyped rest of the row included,
  // and typing goes on where it stopped.
  f(1);
  type("HEL");
  f(10);
  esc();
  type("LO");
  esc();
  type("Y");
  esc();
  run();
  ASSERT_FALSE(b.current_thought.empty());
  EXPECT_EQ(thought(thought_number()).lines().lines,
            (std::vector<Text>{Text("\0\x03\x05HELLO", 8)}));
}

TEST_F(NewThought, CollectingMovesTheThoughtToTheEndOfTheCollection) {
  new_thought({"ONE"});
  esc();
  f(5);
  new_thought({"TWO"});
  esc();
  f(5);
  run();
  const int two = thought_number();
  const int one = int_at(b.collected, 1);
  EXPECT_EQ(b.collected, int_text(one) + int_text(two));
  EXPECT_EQ(row(22).substr(21), "   >>>>> THOUGHT COLLECTED <<<<<");

  // Thought one again, collected twice: one entry, now at the end; the position does not move.
  b.current_thought = int_text(one);
  b.collected_pos = 1;
  f(5);
  f(5);
  run();
  EXPECT_EQ(b.collected, int_text(two) + int_text(one));
  EXPECT_EQ(b.collected_pos, 1);
  EXPECT_EQ(b.kept_list, "A");

  // With the collection parked the thought is collected into its home.
  b.kept_list = b.collected;
  b.collected = "A";
  b.current_thought = int_text(two);
  f(5);
  run();
  EXPECT_EQ(b.collected, "A");
  EXPECT_EQ(b.kept_list, int_text(one) + int_text(two));
}

}  // namespace
}  // namespace zarn::test
