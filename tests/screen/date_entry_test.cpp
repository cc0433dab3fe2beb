/*
 * Completes partly typed dates from a reference date, or from today's date when there is no usable
 * reference, and checks the month, day and year ranges. The completed text is returned, while the
 * code argument receives 0 for a valid date and 1 for a refused one. A refusal also rings the bell
 * and puts a message on row 24. Module kind M redraws the field with the completed date; kind O
 * leaves the screen as typed.
 */
#include "screen/date_entry.h"

#include "base/dates.h"
#include "screen/video.h"
#include "tests/screen/screen_test_support.h"

namespace zarn::screen::test {
namespace {

class DateEntry : public ScreenTest {};

// Missing groups come from the reference, and typed digits replace the right end of a group: with
// 1982, "5" gives 1985 and "83" gives 1983. Extra leading digits fall away, so "123/0456" becomes
// 23/56, and a fourth group is ignored.
TEST_F(DateEntry, CompletesAgainstTheReference) {
  struct Case {
    const char* typed;
    const char* completed;
  } cases[] = {
      {"3", "03/25/1982"},        {"3/4", "03/04/1982"},    {"3/4/83", "03/04/1983"},
      {"/5", "12/05/1982"},       {"3/4/5", "03/04/1985"},  {"11-9", "11/09/1982"},
      {"123/0456", "23/56/1982"}, {"//1999", "12/25/1999"}, {"1/2/3/4", "01/02/1983"},
  };
  for (auto& c : cases) {
    int code = 7;
    Text w = date_entry(*scr, c.typed, "12/25/1982", code);
    EXPECT_EQ(w, c.completed) << c.typed;
    // Month 23 is refused, yet the completed text is still returned, so a caller has to look at
    // the code and not at the text.
    EXPECT_EQ(code, Text(c.completed) == "23/56/1982" ? 1 : 0) << c.typed;
  }
}

TEST_F(DateEntry, CompletesAgainstTodayWithoutADateReference) {
  // A fixed today keeps the expected dates independent of the clock.
  ts.block().today = date_code(1990, 3, 15);
  int code = 1;
  EXPECT_EQ(date_entry(*scr, "7", "", code), "07/15/1990");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(date_entry(*scr, "7/1/85", "12/25/82", code), "07/01/1985");  // not 10 characters
}

TEST_F(DateEntry, CalendarHasNoMonthLengths) {
  int code = 1;
  Text w = date_entry(*scr, "2/30/1983", "", code);
  EXPECT_EQ(code, 0);
  // Day 30 of February keeps a code of its own and decodes back unchanged; it does not roll over
  // into March.
  EXPECT_EQ(encode_date(w), 12337);
  EXPECT_EQ(decode_date(12337), "02/30/1983");
  w = date_entry(*scr, "2/31/1950", "", code);
  EXPECT_EQ(code, 0);
  // A code of 0 from date_entry does not guarantee a usable encoded date: this one passes entry
  // but encodes to the no-date value.
  EXPECT_EQ(encode_date(w), kNoDate);
}

// The parts are checked in the order month, day, year, and the first failure alone is reported:
// "13/32" names the month although the day is wrong too.
TEST_F(DateEntry, ReportsTheFirstFailingPart) {
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {
      {"13", "ERROR >>> INVALID MONTH"},
      {"0", "ERROR >>> INVALID MONTH"},
      {"12/32", "ERROR >>> INVALID DAY"},
      {"13/32", "ERROR >>> INVALID MONTH"},
      {"1/1/1861", "ERROR >>> INVALID YEAR"},
      {"1/1/2036", "ERROR >>> INVALID YEAR"},
      // A year group longer than the date cannot be placed.
      {"1/1/12345678901", "ERROR >>> INVALID YEAR"},
  };
  int bells_before = bells();
  for (auto& c : cases) {
    int code = 0;
    date_entry(*scr, c.typed, "12/25/1982", code);
    EXPECT_EQ(code, 1) << c.typed;
    EXPECT_EQ(row(24), c.message) << c.typed;
    // Bells add up over the whole test, so the expected total rises by exactly one for each
    // refusal.
    EXPECT_EQ(bells(), ++bells_before) << c.typed;
  }
  int code = 0;
  // 1862 and 2035 are the first and last years accepted; the table above has their refused
  // neighbours, 1861 and 2036.
  EXPECT_EQ(date_entry(*scr, "1/1/1862", "12/25/1982", code), "01/01/1862");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(date_entry(*scr, "12/31/2035", "", code), "12/31/2035");
  EXPECT_EQ(code, 0);
}

TEST_F(DateEntry, EmptyTypedTextChangesNothing) {
  int code = 5;
  EXPECT_EQ(date_entry(*scr, "", "12/25/1982", code), "");
  // The code is not written for empty text, so a caller that reads it must have set it beforehand.
  EXPECT_EQ(code, 5);
  EXPECT_EQ(bells(), 0);
}

TEST_F(DateEntry, ZarnmDrawsTheCompletedDateInAttributeTen) {
  print_at(d(), "3/4       ", 10, 20, 7);
  scr->row = 10;
  scr->col = 20;
  scr->attr = 3;
  int code = 1;
  date_entry(*scr, "3/4", "12/25/1982", code);
  EXPECT_EQ(cells(10, 20, 10), "03/04/1982");
  EXPECT_TRUE(attrs(10, 20, 10, 10));
  // Attribute 10 stays current after the redraw; the 3 set before the call is not put back.
  EXPECT_EQ(scr->attr, 10);
}

TEST_F(DateEntry, ZarnoLeavesTheTypedText) {
  make(ModuleKind::O);
  print_at(d(), "3/4       ", 10, 20, 7);
  scr->row = 10;
  scr->col = 20;
  scr->attr = 3;
  int code = 1;
  EXPECT_EQ(date_entry(*scr, "3/4", "12/25/1982", code), "03/04/1982");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(cells(10, 20, 10), "3/4       ");
  EXPECT_TRUE(attrs(10, 20, 10, 7));
  EXPECT_EQ(scr->attr, 3);
}

TEST_F(DateEntry, CheckForTheValidatedEncode) {
  auto check = date_check(*scr);
  EXPECT_EQ(check("3/4/83", "12/25/1982"), std::optional<Text>("03/04/1983"));
  // Empty text counts as success and yields an empty string; nullopt is kept for a refused date.
  EXPECT_EQ(check("", "12/25/1982"), std::optional<Text>(""));
  EXPECT_EQ(check("13", "12/25/1982"), std::nullopt);
  EXPECT_EQ(row(24), "ERROR >>> INVALID MONTH");
}

}  // namespace
}  // namespace zarn::screen::test
