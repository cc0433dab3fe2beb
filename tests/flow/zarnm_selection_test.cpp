// The IDEAprobe selection: the STATEofMIND form and the search it starts, as the user meets them on
// the thought list screen, and the scan state it leaves.
#include <gtest/gtest.h>

#include "engine/layouts.h"
#include "engine/value_coding.h"
#include "main/zarnm.h"
#include "screen/screen.h"
#include "tests/flow/selection_flow.h"
#include "thoughts/next_match.h"
#include "utility/app_state.h"

namespace zarn::test {
namespace {

using Ids = std::vector<int>;
using platform::scan::kDown;
using platform::scan::kUp;

struct Selection : SelectionFlow {
  const int y1940 = date_code(1940, 6, 1), y1960 = date_code(1960, 6, 1);
  const int y1990 = date_code(1990, 6, 1), y2000 = date_code(2000, 6, 1);
};

TEST_F(Selection, NoConditionsFindsEveryThoughtInDateIndexOrder) {
  const int a = add(y1990, "NINETY");
  const int c = add(y1940, "FORTY");  // a negative day number: after every later date
  const int d = add(y2000, "TWO THOUSAND");
  const int e = add(y1960, "SIXTY");
  search("");
  run();
  EXPECT_EQ(selection(), (Ids{e, a, d, c}));
  EXPECT_EQ(b.select_index, engine::layout::kDateIndex);
  EXPECT_EQ(screen_text(1, 69, 10), " IDEAprobe");
  EXPECT_EQ(row(3), "HEAD 81");
  EXPECT_EQ(row(7), "HEAD 91");
  EXPECT_EQ(screen_text(5, 35, 12), "All Thoughts");
  EXPECT_EQ(row(10), " 1**06/01/60  SIXTY");  // the current thought
  EXPECT_EQ(row(13), " 4  06/01/40  FORTY");
  EXPECT_EQ(screen_text(15, 5, 5), "MSG 5");
  EXPECT_EQ(es.pf.display.cursor_row(), 15);
  EXPECT_EQ(es.pf.display.cursor_col(), 2);
}

TEST_F(Selection, AFromDateAloneNeverExaminesEarlierThoughts) {
  const int early = add(y1960, "SIXTY");
  const int before_1950 = add(y1940, "FORTY");
  const int a = add(y1990, "NINETY");
  const int d = add(y2000, "TWO THOUSAND");
  spoil(early);
  spoil(before_1950);
  f(2);
  key(kDown);  // from criterion 1 to the dates
  type("1/1/1980\r");
  finish();
  run();
  ASSERT_EQ(status, -1) << row(24);
  EXPECT_EQ(selection(), (Ids{a, d}));
  EXPECT_EQ(b.date_from, date_code(1980, 1, 1));
  EXPECT_EQ(screen_text(5, 35, 13), "From 01/01/80");
}

TEST_F(Selection, EqualsRedVisitsTheRedEntriesAndStopsAtReddish) {
  const int blue = add(kToday, "B", {{"COLOR", "A", "BLUE"}});
  const int redwood = add(kToday, "W", {{"COLOR", "A", "REDWOOD"}});
  const int red = add(kToday, "R", {{"COLOR", "A", "RED"}});
  add(kToday, "D", {{"COLOR", "A", "REDDISH"}});
  const int red2 = add(kToday, "R2", {{"COLOR", "A", "RED"}});
  spoil(blue);     // before the start of the scan
  spoil(redwood);  // after REDDISH, which ends it
  search("COLOR\r=\rRED\r");
  run();
  ASSERT_EQ(status, -1) << row(24);
  EXPECT_EQ(selection(), (Ids{red, red2}));
  EXPECT_EQ(b.select_index, engine::layout::kAlphaValueIndex);
  EXPECT_EQ(b.select_keylen, 4);  // the category number and "RED"
  EXPECT_EQ(centred(5, "COLOR = RED"), "COLOR = RED");
  EXPECT_EQ(screen_text(10, 55, 5), "COLOR");
  EXPECT_EQ(screen_text(10, 69, 3), "RED");
}

TEST_F(Selection, BeginsWithFindsEveryValueThatBeginsSoAndIsAtLeastForANumber) {
  const int blue = add(kToday, "B", {{"COLOR", "A", "BLUE"}, {"SIZE", "N", "5"}});
  const int black = add(kToday, "K", {{"COLOR", "A", "BLACK"}, {"SIZE", "N", "3"}});
  add(kToday, "G", {{"COLOR", "A", "GREEN"}});
  add(kToday, "N", {{"COLOR", "A", "BROWN"}});
  const int twice =
      add(kToday, "T", {{"COLOR", "A", "BLOND"}, {"COLOR", "A", "BLEAK"}});  // listed once
  search("COLOR\r^\rBL\r");
  run();
  EXPECT_EQ(selection(), (Ids{black, twice, blue}));  // BLACK, BLEAK, BLOND, BLUE

  f(2);
  type("SIZE\r^\r");
  run();  // in the value field: the operator became >=
  EXPECT_EQ(screen_text(5, 52, 2), ">=");
  EXPECT_EQ(row(24), "SLOT PROMPT");
  search("SIZE\r^\r4\r");
  run();
  EXPECT_EQ(engine::layout::criterion_op(b.state_conditions[1]) +
                chr(engine::layout::criterion_type(b.state_conditions[1])),
            ">=C");
  EXPECT_EQ(selection(), (Ids{blue}));
}

TEST_F(Selection, NumbersAndDatesCompareByTheirValues) {
  struct Thought {
    const char* size;
    int born;
  };
  const Thought kinds[] = {{"-5", 1940}, {"5", 1960}, {"10", 1990}, {"-20", 1930}, {"20", 2000}};
  std::vector<int> t;
  for (const Thought& k : kinds)
    t.push_back(add(kToday, k.size,
                    {{"SIZE", "N", k.size}, {"BORN", "D", "6/1/" + std::to_string(k.born)}}));
  // In stored order numbers go 5, -5, 10, 20, -20 and dates 1960, 1990, 2000, 1930, 1940: the
  // search keeps that order and finds exactly the values that qualify.
  struct Case {
    const char* keys;
    Ids found;
  };
  const Case cases[] = {
      {"SIZE\r<\r0\r", {t[0], t[3]}},
      {"SIZE\r>\r0\r", {t[1], t[2], t[4]}},
      {"SIZE\r<\r10\r", {t[1], t[0], t[3]}},
      {"SIZE\r>=\r-5\r", {t[1], t[0], t[2], t[4]}},
      {"SIZE\r=\r-5\r", {t[0]}},
      {"BORN\r<\r1/1/1960\r", {t[3], t[0]}},
      {"BORN\r>\r1/1/1950\r", {t[1], t[2], t[4]}},
      {"BORN\r<>\r6/1/1940\r", {t[1], t[2], t[4], t[3]}},
  };
  for (const Case& c : cases) {
    search(c.keys);
    run();
    EXPECT_EQ(selection(), c.found) << c.keys;
  }
}

TEST_F(Selection, MatchTextsAreTheThoughtsCharactersWherverTheyAre) {
  // Two lines of 90 characters fill the thought record; the third line is in a continuation record.
  const int split =
      add(kToday, std::vector<Text>{Text(90, 'a'), Text(80, 'b') + "INCOME TAX", "RETURN"});
  ASSERT_NE(thought(split).link, 0);
  // Attribute 112 is the code of "p"; a line of 65 characters has the length byte "A".
  const Text coded = Text(1, '\0') + chr(112) + chr(5) + "HELLO";
  add(kToday, std::vector<Text>{coded, Text(65, 'x')});

  // Case counts; codes and length bytes are not text: nothing is found, and the list screen returns
  // to the menu at once.
  f(2);
  key(kDown);
  key(kDown);
  type("Tax\rp\rAxx\r");
  idle();
  run();
  EXPECT_EQ(selection(), Ids{});
  EXPECT_EQ(row(3), "HEAD 81");
  EXPECT_EQ(centred(5, "Scan 'Tax' or 'p' or 'Axx'"), "Scan 'Tax' or 'p' or 'Axx'");
  EXPECT_EQ(row(24).substr(0, 6), "PROMPT");  // back in the main menu
  for (int r = 10; r <= 22; ++r) EXPECT_EQ(row(r).find("MSG 5"), std::string::npos);

  // A text that runs on from the last line of the thought record into its continuation record,
  // the line end between them counting as a blank; without the blank it is not there.
  for (const char* text : {"TAXRETURN", "TAX RETURN"}) {
    f(2);
    key(kDown);
    key(kDown);
    type(Text(text) + "\r");
    for (int i = 0; i < 2; ++i) {
      key(platform::scan::kDel);
      type("\r");
    }
    idle();
    run();
    EXPECT_EQ(selection(), Text(text) == "TAX RETURN" ? Ids{split} : Ids{}) << text;
    EXPECT_EQ(b.match_texts[1], text);
    EXPECT_EQ(b.match_texts[2], "");
  }
}

TEST_F(Selection, EscStopsASearchAndTheNextRequestTakesItUpWithNothingSkipped) {
  const int one = add(date_code(1990, 1, 1), "KEY ONE");
  add(date_code(1990, 1, 2), "NO");
  const int three = add(date_code(1990, 1, 3), "KEY THREE");
  add(date_code(1990, 1, 4), "NO");
  const int six = add(date_code(1990, 1, 6), "KEY SIX");
  f(2);
  key(kDown);
  key(kDown);
  type("KEY\r");
  esc();
  // The scan finds the first thought, rejects the second and is stopped standing on the third.
  keys.pause();
  keys.pause();
  esc();
  esc();  // leaves the list
  run();
  EXPECT_EQ(selection(), Ids{one});
  EXPECT_EQ(row(11), "");
  // A new start of the module (as after a hand-over): the list asks again and the scan goes on
  // from the thought it stood on.
  f(4);
  idle();
  run();
  EXPECT_EQ(selection(), (Ids{one, three, six}));
  EXPECT_EQ(screen_text(12, 15, 7), "KEY SIX");
}

TEST_F(Selection, UpOnCriterionOneLeavesTheFormAndKeepsThePreviousSelection) {
  auto rm = es.new_manager();
  screen::Screen scr(es.session, *rm, es.setting().screen);
  utility::load_application_state(scr);
  const int red = add(kToday, "R", {{"COLOR", "A", "RED"}});
  add(kToday, "B", {{"COLOR", "A", "BLUE"}, {"SIZE", "N", "5"}});
  search("COLOR\r=\rRED\r");
  esc();
  run();
  ASSERT_EQ(selection(), Ids{red});
  const Text searched = b.state_conditions[1];
  f(2);
  type("\r\rBLUE\r");  // criterion 1 keeps COLOR and = and takes BLUE
  type("SIZE\r>\r1\r");
  key(kUp);  // criterion 3: back to criterion 1
  key(kUp);  // and out
  run();
  ASSERT_TRUE(b.edited_conditions);
  const NumberedArray<Text, 1, 5> edited = b.edited_conditions->criteria;
  EXPECT_EQ(edited[1], chr(1) + "= D" + pad("BLUE", 12));
  EXPECT_EQ(mid(edited[2], 1, engine::layout::kCriterionValuePos - 1), chr(2) + "> C");
  EXPECT_EQ(b.state_conditions[1], searched);
  EXPECT_EQ(selection(), Ids{red});
  EXPECT_EQ(screen_text(1, 69, 12), " STATEofMIND");
  EXPECT_EQ(row(24).substr(0, 6), "PROMPT");
  // The application keeps the edited conditions, as the form shows them.
  utility::save_application_state(scr);
  utility::load_application_state(scr);
  EXPECT_EQ(b.state_conditions, edited);
  EXPECT_FALSE(b.edited_conditions);
}

// Removing the last use of a category empties the criteria that name it, the edited ones too.
TEST_F(Selection, RemovingACategoryEmptiesTheEditedCriteriaThatNameIt) {
  add(kToday, "R", {{"COLOR", "A", "RED"}});
  const int sized = add(kToday, "S", {{"SIZE", "N", "5"}});
  search("COLOR\r");
  esc();
  f(2);
  type("\r\r");  // criterion 1 as it is
  type("SIZE\r>\r1\r");
  key(kUp);
  key(kUp);
  run();
  ASSERT_TRUE(b.edited_conditions);
  ASSERT_EQ(thought_number(), sized);
  f(7);
  key(platform::scan::kDel);  // blank the name of the only slot
  type("\r");
  type("Y");  // OK to remove
  esc();
  type("Y");
  run();
  for (const Text& c : b.edited_conditions->criteria) EXPECT_EQ(c, "");
  EXPECT_EQ(b.state_conditions[1], chr(1));
}

// The form left with Up keeps its edited conditions for the next time it is opened, while the
// previous selection goes on being shown and extended with the conditions that made it.
TEST_F(Selection, ASelectionKeptByUpIsShownAndExtendedOnlyWithItsOwnConditions) {
  const int blue = add(kToday, "B", {{"COLOR", "A", "BLUE"}, {"SIZE", "N", "5"}});
  const int blue2 = add(kToday, "B2", {{"COLOR", "A", "BLUE"}, {"SIZE", "N", "5"}});
  for (int i = 0; i < 3; ++i) add(kToday, "R", {{"COLOR", "A", "RED"}, {"SIZE", "N", "5"}});
  f(2);
  type("COLOR\r=\rBLUE\r");
  esc();
  keys.pause();
  esc();  // the search stops at the first thought, and the list is left
  run();
  ASSERT_EQ(selection(), Ids{blue});
  f(2);
  type("\r\rRED\r");
  type("SIZE\r>\r1\r");
  key(kUp);  // criterion 3: back to criterion 1
  key(kUp);  // and out
  f(4);
  idle();
  run();
  EXPECT_EQ(centred(5, "COLOR = BLUE"), "COLOR = BLUE");
  EXPECT_EQ(selection(), (Ids{blue, blue2}));
  EXPECT_EQ(screen_text(11, 69, 4), "BLUE");
  EXPECT_EQ(row(12), "");
  // The form shows the edited conditions again, and finishing it searches with them.
  esc();
  f(2);
  keys.check([&] {
    EXPECT_EQ(screen_text(5, 59, 4), "RED ");
    EXPECT_EQ(screen_text(7, 35, 4), "SIZE");
  });
  finish();
  run();
  EXPECT_EQ(centred(5, "COLOR = RED   SIZE > 1"), "COLOR = RED   SIZE > 1");
  EXPECT_EQ(selection().size(), 3u);
}

TEST_F(Selection, PrintingAndExportGetMinusTwoForEscAndExamineTheEntryAgain) {
  const int one = add(date_code(1990, 1, 1), "KEY ONE");
  add(date_code(1990, 1, 2), "NO");
  const int three = add(date_code(1990, 1, 3), "KEY THREE");
  b.match_texts[1] = "KEY";
  thoughts::list_switch(es.session, "");
  b.prior_list.clear();
  b.prior_pos = -1;
  thoughts::list_switch(es.session, "I");
  auto rm = es.new_manager();
  const thoughts::MatchSetting job{.job = true};
  EXPECT_EQ(thoughts::next_match(es.session, *rm, job), thoughts::kMatchFound);
  keys.pause();
  esc();  // on the third thought
  EXPECT_EQ(thoughts::next_match(es.session, *rm, job), thoughts::kMatchAborted);
  EXPECT_EQ(rm->rec_no, thoughts::kMatchAborted);
  // A key typed during the scan is kept for the next read.
  type("X");
  EXPECT_EQ(thoughts::next_match(es.session, *rm, job), thoughts::kMatchFound);
  EXPECT_EQ(selection(), (Ids{one, three}));
  EXPECT_EQ(es.session.poll_key(), "X");
  EXPECT_EQ(thoughts::next_match(es.session, *rm, job), thoughts::kMatchNone);
  // Without the job setting, Esc is the end of the request.
  thoughts::list_switch(es.session, "");
  b.prior_list.clear();
  b.prior_pos = -1;
  thoughts::list_switch(es.session, "I");
  esc();
  EXPECT_EQ(thoughts::next_match(es.session, *rm), thoughts::kMatchNone);
}

TEST_F(Selection, TheConditionsAreKeptWithTheApplication) {
  auto rm = es.new_manager();
  screen::Screen scr(es.session, *rm, es.setting().screen);
  utility::load_application_state(
      scr);  // the application's state records, as a first opening makes them
  add(kToday, "A", {{"SIZE", "N", "-5"}, {"BORN", "D", "6/1/1940"}});
  f(2);
  type("SIZE\r<\r-0.25\r");
  type("BORN\r>=\r1/1/1930\r");
  key(kDown);
  type("1/2/1920\r12/31/2030\r");
  type("Tax\rsplit\r\r");
  idle();
  run();
  const HandoverBlock before = b;
  ASSERT_EQ(b.select_index, engine::layout::kNumericValueIndex);
  // Leaving the application and opening it again.
  utility::save_application_state(scr);
  for (auto& c : b.state_conditions) c.clear();
  for (auto& t : b.match_texts) t.clear();
  b.date_from = b.date_to = kNoDate;
  b.select_index = 0;
  utility::load_application_state(scr);
  EXPECT_EQ(b.state_conditions, before.state_conditions);
  EXPECT_EQ(b.match_texts, before.match_texts);
  EXPECT_EQ(b.date_from, date_code(1920, 1, 2));
  EXPECT_EQ(b.date_to, date_code(2030, 12, 31));
  EXPECT_EQ(b.select_index, before.select_index);
  EXPECT_EQ(mid(b.state_conditions[1], engine::layout::kCriterionValuePos),
            engine::encode_number(-0.25));
}

TEST_F(Selection, AScanWhoseLastEntryWasDeletedGoesOnWithTheEntryAfterIt) {
  add(date_code(1990, 1, 1), "ONE");
  const int two = add(date_code(1990, 1, 2), "TWO");
  const int three = add(date_code(1990, 1, 3), "THREE");
  thoughts::list_switch(es.session, "");
  b.prior_list.clear();
  b.prior_pos = -1;
  thoughts::list_switch(es.session, "I");
  auto rm = es.new_manager();
  ASSERT_EQ(thoughts::next_match(es.session, *rm), thoughts::kMatchFound);
  ASSERT_EQ(thoughts::next_match(es.session, *rm), thoughts::kMatchFound);
  ASSERT_EQ(b.select_key, int_hi_text(date_code(1990, 1, 2)) + int_text(two));
  // The thought the scan stopped at goes from the date index, as deleting it takes its key.
  rm->select_file(engine::layout::kDateIndex);
  rm->key_text = b.select_key;
  rm->delete_key();
  ASSERT_GT(rm->rec_no, 0);
  EXPECT_EQ(thoughts::next_match(es.session, *rm), thoughts::kMatchFound);
  EXPECT_EQ(selection().back(), three);
}

TEST_F(Selection, TheFormChecksWhatIsTypedInItsFields) {
  add(kToday, "A", {{"COLOR", "A", "RED"}, {"COAT", "A", "WOOL"}});
  auto cursor_at = [&](int r, int c) {
    EXPECT_EQ(es.pf.display.cursor_row(), r);
    EXPECT_EQ(es.pf.display.cursor_col(), c);
  };
  struct Step {
    const char* keys;
    const char* check;  // what the screen shows afterwards
    int row, col;       // and where the form waits
  };
  const Step steps[] = {
      {"X\r", "ERROR >>> NOT FOUND", 5, 35},
      {"CO\r", "COAT", 5, 52},         // the highest-numbered that begins so
      {"COLOR\r!\r", "COLOR", 5, 52},  // not an operator: the bell, and read again
      {"CO\r><\r", "<>", 5, 59},
      {"/\r", "BOX 61", 12, 16},  // the pick list of categories
  };
  for (const Step& st : steps) {
    f(2);
    type(st.keys);
    run();
    const std::string screen = row(5) + row(24);
    EXPECT_NE(screen.find(st.check), std::string::npos) << st.keys << ": " << screen;
    cursor_at(st.row, st.col);
  }
  EXPECT_GE(es.pf.sound.bells(), 2);

  // A TO date before the FROM date goes back to FROM.
  f(2);
  key(kDown);
  type("3/1/1990\r2/1/1990\r");
  run();
  EXPECT_EQ(row(24), "ERROR >>> FROM DATE cannot be greater than TO DATE");
  cursor_at(17, 36);

  // An emptied criterion closes up when the form finishes.
  search("COLOR\r=\rRED\rCOAT\r=\rWOOL\r");
  run();
  f(2);
  key(platform::scan::kDel);
  type("\r");
  finish();
  run();
  EXPECT_EQ(b.state_conditions[1], chr(2) + "= D" + pad("WOOL", 12));
  EXPECT_EQ(b.state_conditions[2], "");
  EXPECT_EQ(b.select_index, engine::layout::kAlphaValueIndex);
}

}  // namespace
}  // namespace zarn::test
