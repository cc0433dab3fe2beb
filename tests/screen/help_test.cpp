/*
 * Plays scripted keys into help() over a small set of filed topics and checks what is on the
 * screen and what is put back. SetUp() files the topics, and fresh() paints a known screen, sets
 * the screen object to odd values and snapshots the display. run() then either returns true
 * because help left by itself, or false because the script ran out, which freezes help in mid-page
 * for inspection. expect_restored() compares against the snapshot, so it only makes sense after a
 * fresh() and a finished run.
 */
#include "screen/help.h"

#include <functional>
#include <utility>

#include "engine/layouts.h"
#include "screen/field_entry.h"
#include "screen/forms.h"
#include "screen/video.h"
#include "tests/screen/form_db_support.h"

namespace zarn::screen::test {
namespace {

namespace scan = platform::scan;

const char kMore[] = "RETURN for more or ESC to exit...";
const char kPoint[] = "Use any key to point to more help, then press RETURN...";

// A help text of n lines "<topic> n", whose last line is `last`.
StoredText help_text(const Text& topic, int n, const Text& last) {
  // The loop stops at n - 1 so that `last` is line n. With n = 20 the numbered lines fill rows 3
  // to 21 and `last` lands on row 22, where help looks for its words.
  StoredText t{kHelpKind, topic, {}};
  for (int i = 1; i < n; ++i) t.lines.push_back(topic + " " + std::to_string(i));
  t.lines.push_back(last);
  return t;
}

class Help : public FormDbTest {
 protected:
  void SetUp() override {
    // The words of TWENTY have different attributes (15, 4, 9), so a wrong restore after pointing
    // shows up. LOST links to a topic that is not filed, and NOWORD ends in an empty row.
    build({
        help_text("MAIN", 60, "EXIT MENU2 CONVERSING"),
        help_text(
            "TWENTY", 20,
            segmented({{15, "EXIT"}, {3, "  "}, {4, "MENU2"}, {3, "   "}, {9, "CONVERSING"}})),
        help_text("MENU2", 20, "EXIT"),
        help_text("CONVERSING", 20, "EXIT"),
        help_text("LONG", 20, "ABCDEFGHIJKLMNOP EXIT"),
        help_text("ABCDEFGHIJKL", 20, "EXIT"),
        help_text("NOWORD", 20, ""),
        help_text("LOST", 20, "EXIT NOSUCHTOPIC"),
    });
    fresh();
  }

  // A fresh screen object on a screen to come back to.
  void fresh() {
    make();
    // Each row gets its own text and its own attribute, so a row put back in the wrong place or
    // colour changes the comparison.
    for (int r = 1; r <= 25; ++r) print_at(d(), "screen row " + std::to_string(r), r, 1, r);
    d().locate(12, 34);
    scr->row = 7;
    scr->col = 9;
    scr->attr = 21;
    scr->text = "drawing text";
    scr->screen_label = "   LABEL";
    d().set_color(2, 1);
    // The snapshot must come after all the drawing above, or expect_restored() would compare with
    // a half-built screen.
    saved = d().memory();
  }

  // Runs help on a topic with the keys; false when help was still waiting for a key when they ran
  // out (the screen then shows help at that moment).
  bool run(const Text& topic, std::initializer_list<Text> ks) {
    scr->help_context = topic;
    keys(ks);
    try {
      help(*scr);
      return true;
    } catch (const platform::ScriptExhausted&) {
      return false;
    }
  }

  // Everything help must have put back.
  void expect_restored() {
    // Display memory holds characters and attributes, so this one comparison covers both.
    EXPECT_EQ(d().memory(), saved);
    EXPECT_EQ(d().cursor_row(), 12);
    EXPECT_EQ(d().cursor_col(), 34);
    EXPECT_TRUE(d().cursor_visible());
    EXPECT_EQ(scr->row, 7);
    EXPECT_EQ(scr->col, 9);
    EXPECT_EQ(scr->attr, 21);
    EXPECT_EQ(scr->text, "drawing text");
    EXPECT_EQ(scr->screen_label, "   LABEL");
    // 0x12 is foreground 2 on background 1, as fresh() set it: 1 * 16 + 2.
    EXPECT_EQ(d().print_attribute(), 0x12);
    EXPECT_EQ(block().descriptor_base(), 512);
    EXPECT_EQ(block().pool[0], "TOP");
  }

  // The column range of the cells with attribute 112 on row 22 ("" when none).
  Text highlighted() {
    // Returns the characters themselves in column order. Two words highlighted at once would run
    // together, as in "EXITMENU2", and fail the comparison.
    Text w;
    for (int c = 1; c <= 80; ++c)
      if (d().attr_at(22, c) == 112) w += static_cast<char>(d().char_at(22, c));
    return w;
  }

  std::array<uint8_t, platform::Display::kBytes> saved{};
};

TEST_F(Help, SixtyLinesAreThreePages) {
  // A page is the 20 rows from 3 to 22, so 60 lines split into 1-20, 21-40 and 41-60. An empty
  // script stops help on the first page.
  ASSERT_FALSE(run("MAIN", {}));
  EXPECT_EQ(cells(1, 63, 11), "HELP: MAIN ");
  EXPECT_EQ(row(3), "MAIN 1");
  EXPECT_EQ(row(22), "MAIN 20");
  // The rule is as long as the prompt below it: 33 columns here, 55 on the last page.
  EXPECT_EQ(row(23), Text(33, '-'));
  EXPECT_EQ(row(24), kMore);
  EXPECT_FALSE(d().cursor_visible());

  fresh();
  ASSERT_FALSE(run("MAIN", {"x"}));
  EXPECT_EQ(row(3), "MAIN 21");
  EXPECT_EQ(row(22), "MAIN 40");
  EXPECT_EQ(row(24), kMore);

  fresh();
  ASSERT_FALSE(run("MAIN", {"x", kReturn}));
  EXPECT_EQ(row(3), "MAIN 41");
  EXPECT_EQ(row(22), "EXIT MENU2 CONVERSING");
  EXPECT_EQ(row(23), Text(55, '-'));
  EXPECT_EQ(row(24), kPoint);
  EXPECT_EQ(highlighted(), "EXIT");
}

TEST_F(Help, TwentyLinesAreOnePageWithThePointingPrompt) {
  ASSERT_FALSE(run("TWENTY", {}));
  EXPECT_EQ(row(3), "TWENTY 1");
  EXPECT_EQ(row(24), kPoint);
}

TEST_F(Help, EscOnAPageLeaves) {
  ASSERT_TRUE(run("MAIN", {"x", kEsc}));
  expect_restored();
  EXPECT_EQ(bells(), 0);
}

TEST_F(Help, PointingCyclesThroughTheWordsOfRow22) {
  const char* expected[] = {"EXIT", "MENU2", "CONVERSING", "EXIT"};
  // n blanks move the highlight n words on from the first; with three words, n = 3 wraps round to
  // EXIT.
  for (int n = 0; n < 4; ++n) {
    fresh();
    scr->help_context = "TWENTY";
    for (int i = 0; i < n; ++i) keys({" "});
    try {
      help(*scr);
    } catch (const platform::ScriptExhausted&) {
    }
    EXPECT_EQ(highlighted(), expected[n]) << n;
    EXPECT_EQ(scr->screen_label, expected[n]) << n;
    // Words left behind get their first cell's attribute back.
    if (n == 1) {
      EXPECT_TRUE(attrs(22, 1, 4, 15));
    }
    if (n == 3) {
      // MENU2 starts in column 7, after the 4 columns of EXIT and 2 blanks, and had attribute 4.
      EXPECT_TRUE(attrs(22, 7, 5, 4));
    }
  }
}

TEST_F(Help, ReturnOpensTheWordAndExitLeaves) {
  ASSERT_FALSE(run("TWENTY", {" ", kReturn}));
  EXPECT_EQ(cells(1, 69, 5), "MENU2");
  EXPECT_EQ(row(3), "MENU2 1");
  EXPECT_EQ(highlighted(), "EXIT");

  fresh();
  // The second RETURN picks EXIT on the linked page, which ends help altogether instead of going
  // back to TWENTY.
  ASSERT_TRUE(run("TWENTY", {" ", kReturn, kReturn}));
  expect_restored();

  fresh();
  ASSERT_TRUE(run("TWENTY", {kReturn}));
  expect_restored();
}

TEST_F(Help, LongWordIsLookedUpByItsFirstTwelve) {
  ASSERT_FALSE(run("LONG", {kReturn}));
  EXPECT_EQ(row(3), "ABCDEFGHIJKL 1");
}

TEST_F(Help, RowWithoutAWordTakesOneKeyAndLeaves) {
  ASSERT_FALSE(run("NOWORD", {}));
  EXPECT_EQ(row(24), kPoint);
  fresh();
  ASSERT_TRUE(run("NOWORD", {"x"}));
  expect_restored();
}

TEST_F(Help, TopicNotFiledRingsAndComesBackAtOnce) {
  ASSERT_TRUE(run("NOSUCH", {}));
  EXPECT_EQ(bells(), 1);
  expect_restored();
  // Also when a chosen word names no topic.
  fresh();
  ASSERT_TRUE(run("LOST", {" ", kReturn}));
  // The bell count runs on across fresh(), so this is one ring for each of the two failures.
  EXPECT_EQ(bells(), 2);
  expect_restored();
}

TEST_F(Help, NoContextAndNoMemory) {
  ASSERT_TRUE(run("", {}));
  EXPECT_EQ(row(24), "SORRY, NO HELP.");
  EXPECT_EQ(bells(), 1);
  es.pf.memory.set_free_bytes(4999);
  ASSERT_TRUE(run("MAIN", {}));
  EXPECT_EQ(row(24), "INSUFFICIENT MEMORY!");
  EXPECT_EQ(bells(), 2);
  // The caller's row is still there: with too little memory no help page is drawn.
  EXPECT_EQ(row(3), "screen row 3");
}

TEST_F(Help, FieldKeepsItsValueAndCursorAcrossF10) {
  Field f;
  f.value = "ABC";
  f.row = 10;
  f.col = 20;
  f.length = 5;
  scr->help_context = "MENU2";
  // Function keys have consecutive scan codes, so F1 + 9 is F10. After ESC closes help the script
  // is empty, and the exception leaves the field in mid-edit.
  keys({key(scan::kRight), key(scan::kF1 + 9), kEsc});
  EXPECT_THROW(field_entry(*scr, f), platform::ScriptExhausted);
  EXPECT_EQ(d().cursor_row(), 10);
  EXPECT_EQ(d().cursor_col(), 21);
  EXPECT_TRUE(d().cursor_visible());
  EXPECT_EQ(cells(10, 20, 5), "ABC  ");
  EXPECT_TRUE(attrs(10, 20, 5, 0x70));

  fresh();
  f.value = "ABC";
  scr->help_context = "MENU2";
  keys({key(scan::kRight), key(scan::kF1 + 9), kEsc, "X", kReturn});
  field_entry(*scr, f);
  // X replaces the B because the cursor is still on the second character after help.
  EXPECT_EQ(f.value, "AXC");
  EXPECT_EQ(row(3), "screen row 3");
  EXPECT_EQ(row(10), "screen row 10      AXC");
}

TEST_F(Help, TheCallersSelectionAndFileSurviveHelpAndForms) {
  // A routine works on the application's state records when the user asks for help, or a form
  // is drawn; afterwards it goes on with its own object and file, and its release closes the
  // application's file, never the screen-form database.
  const std::pair<const char*, std::function<void()>> readers[] = {
      {"help", [&] { run("MAIN", {kEsc}); }},
      {"a linked topic",
       [&] {
         // Two RETURNs reach the third page, x moves the highlight to MENU2, RETURN opens it and
         // ESC leaves.
         run("MAIN", {kReturn, kReturn, "x", kReturn, kEsc});
       }},
      {"a form", [&] { draw_form(*scr, form_name("NOFORM")); }},
  };
  for (const auto& [what, read] : readers) {
    auto& rm = es.rm();
    rm.select_file(engine::layout::kAppStateFile);
    rm.allocate_record();
    const int r = rm.rec_no;
    const auto before = rm.call_state();
    const int app_file = block().current_slot;
    read();
    EXPECT_EQ(rm.cur_object, before.cur_object) << what;
    EXPECT_EQ(rm.file_id, before.file_id) << what;
    EXPECT_EQ(rm.rec_no, r) << what;
    EXPECT_EQ(block().current_slot, app_file) << what;
    // The release has to follow the checks above, since it closes whichever file is selected at
    // that moment.
    rm.release();
    EXPECT_FALSE(es.session.files[static_cast<std::size_t>(app_file)])
        << what << ": the application's file stays open";
    EXPECT_TRUE(form_database_open(es.session)) << what << ": the screen-form database was closed";
  }
}

}  // namespace
}  // namespace zarn::screen::test
