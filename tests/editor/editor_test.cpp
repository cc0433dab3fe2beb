// Flow tests of the editor core: scripted keys on the in-memory display, with assertions on rows,
// columns, attributes, sounds and the line store.
#include "editor/editor.h"

#include <gtest/gtest.h>

#include "editor/line_store.h"
#include "screen/video.h"
#include "tests/editor/editor_flow.h"

namespace zarn::editor::test {
namespace {

namespace scan = platform::scan;
using platform::Modifiers;
using platform::Sound;

constexpr int kF2 = scan::kF1 + 1, kF3 = scan::kF1 + 2;

TEST_F(EditorFlow, EntryShowsHeaderPageAndRuler) {
  b.pool[1] = "first line";
  b.pool[2] = seg(112, "second");
  b.text_last = 2;
  keys.check([&] {
    EXPECT_EQ(row(1).substr(0, 16), "Mode:<EDIT>     ");
    EXPECT_EQ(row(1).substr(16, 11), "NEW-THOUGHT");
    EXPECT_EQ(row(1).substr(44, 12), "Page 1 of 1 ");
    EXPECT_EQ(row(1).substr(62, 10), "L 1   C 1 ");
    EXPECT_EQ(pf.display.char_at(1, 80), 'w');
    EXPECT_EQ(pf.display.attr_at(1, 80), 3);
    EXPECT_EQ(row(2), std::string(80, '-'));
    EXPECT_EQ(row(3), "first line");
    EXPECT_EQ(row(4), "second");
    EXPECT_EQ(pf.display.attr_at(4, 1), 112);
    // Empty cells are NUL in attribute 3, not blanks.
    EXPECT_EQ(pf.display.char_at(3, 11), 0);
    EXPECT_EQ(pf.display.attr_at(3, 11), 3);
    Text ruler = pf.display.row_text(23);
    EXPECT_EQ(byte_at(ruler, 1), 16);
    EXPECT_EQ(byte_at(ruler, 10), 24);
    EXPECT_EQ(byte_at(ruler, 70), 24);
    EXPECT_EQ(byte_at(ruler, 80), 17);
    EXPECT_EQ(byte_at(ruler, 2), '-');
    EXPECT_EQ(pf.display.attr_at(23, 1), 10);
    EXPECT_EQ(pf.display.attr_at(23, 2), 3);
    EXPECT_EQ(cursor_row(), 3);
    EXPECT_EQ(cursor_col(), 1);
  });
  // The ruler follows the cursor column, and the position display the cursor.
  keys.key(scan::kEnd);
  keys.check([&] {
    EXPECT_EQ(pf.display.attr_at(23, 11), 10);
    EXPECT_EQ(pf.display.attr_at(23, 12), 3);
    EXPECT_EQ(row(1).substr(62, 11), "L 1   C 11 ");
  });
  keys.key(scan::kHome);
  keys.check([&] { EXPECT_EQ(pf.display.attr_at(23, 2), 3); });
  run();
  EXPECT_EQ(b.editor_state, 0);
  EXPECT_EQ(b.pool[1], "first line");  // never changed, so never rebuilt
}

TEST_F(EditorFlow, TypedBlanksAreStoredAsBlanksAndUntypedRowsAsEmpty) {
  keys.type("   ");
  keys.key(scan::kDown);
  keys.key(scan::kDown);
  keys.key(scan::kUp);
  run();
  EXPECT_EQ(b.pool[1], seg(3, "   "));
  EXPECT_EQ(b.pool[2], "");
  EXPECT_EQ(b.pool[3], "");
  EXPECT_EQ(b.text_last, 3);  // the cursor visited line 3
  EXPECT_EQ(b.editor_state, 2);
}

TEST_F(EditorFlow, EndGoesAfterTheLastCharacterThenToColumnOne) {
  b.pool[1] = "abc";
  b.pool[2] = Text(80, 'x');
  b.text_last = 2;
  keys.key(scan::kEnd);
  keys.check([&] { EXPECT_EQ(cursor_col(), 4); });
  keys.key(scan::kEnd);
  keys.check([&] { EXPECT_EQ(cursor_col(), 1); });
  // A full row ends at column 80, then column 1.
  keys.key(scan::kDown);
  keys.key(scan::kEnd);
  keys.check([&] { EXPECT_EQ(cursor_col(), 80); });
  keys.key(scan::kEnd);
  keys.check([&] { EXPECT_EQ(cursor_col(), 1); });
  // An empty row: column 1.
  keys.key(scan::kDown);
  keys.key(scan::kRight);
  keys.key(scan::kEnd);
  keys.check([&] {
    EXPECT_EQ(cursor_row(), 5);
    EXPECT_EQ(cursor_col(), 1);
  });
  run();
}

TEST_F(EditorFlow, WordWrapAtTheRightMarginSwallowsABlank) {
  b.right_margin = 20;
  keys.type("aaaa bbbb cccc ddddd");
  keys.check([&] {
    // The character at the margin is written and the cursor stays on it.
    EXPECT_EQ(row(3), "aaaa bbbb cccc ddddd");
    EXPECT_EQ(cursor_col(), 20);
  });
  keys.type("e");
  keys.check([&] {
    EXPECT_EQ(row(3), "aaaa bbbb cccc");
    EXPECT_EQ(row(4), "ddddde");
    EXPECT_EQ(cursor_row(), 4);
    EXPECT_EQ(cursor_col(), 7);
    EXPECT_EQ(b.pool[1], seg(3, "aaaa bbbb cccc "));
    EXPECT_EQ(b.pool[2], seg(3, "ddddd"));
  });
  keys.type("ghijklmnopqrst");  // fills row 4 up to the margin
  keys.type(" x");
  keys.check([&] {
    EXPECT_EQ(row(4), "dddddeghijklmnopqrst");
    EXPECT_EQ(row(5), "x");
    EXPECT_EQ(cursor_row(), 5);
    EXPECT_EQ(cursor_col(), 2);
  });
  run();
  EXPECT_EQ(b.pool[2], seg(3, "dddddeghijklmnopqrst"));
  EXPECT_EQ(b.pool[3], seg(3, "x"));
  EXPECT_EQ(pf.sound.events.size(), 0u);
}

TEST_F(EditorFlow, WrapPushesTheLinesBelowDown) {
  set_lines(1, 5);
  b.right_margin = 10;
  keys.key(scan::kEnd);
  keys.type("abcde");
  run();
  EXPECT_EQ(row(3), "line");
  EXPECT_EQ(row(4), "1abcde");
  EXPECT_EQ(row(5), "line 2");
  EXPECT_EQ(row(8), "line 5");
  EXPECT_EQ(b.pool[1], seg(3, "line "));
  EXPECT_EQ(b.pool[2], seg(3, "1abcde"));
  EXPECT_EQ(b.pool[3], "line 2");
  EXPECT_EQ(b.pool[6], "line 5");
  EXPECT_EQ(b.text_last, 6);
}

TEST_F(EditorFlow, WrapOnTheLastRowScrollsTheNewLineIntoView) {
  set_lines(1, 20);
  b.right_margin = 10;
  keys.key(scan::kHome);
  keys.key(scan::kEnd);
  keys.type("abcd");
  keys.check([&] {
    EXPECT_EQ(row(3), "line 2");
    EXPECT_EQ(row(21), "line");
    EXPECT_EQ(row(22), "20abcd");
    EXPECT_EQ(cursor_row(), 22);
    EXPECT_EQ(row(1).substr(62, 11), "L 21   C 7 ");
  });
  run();
  EXPECT_EQ(b.edit_top, 2);
  EXPECT_EQ(b.pool[21], seg(3, "20abcd"));
}

TEST_F(EditorFlow, AWordTooLongToWrapBeepsAndIsNotTyped) {
  b.pool[1] = Text(79, 'a');
  keys.key(scan::kEnd);
  keys.type("bc");
  keys.check([&] {
    EXPECT_EQ(row(3), Text(79, 'a') + "b");
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(cursor_col(), 80);
  });
  run();
  EXPECT_EQ(pf.sound.bells(), 1);
  EXPECT_EQ(b.pool[1], seg(3, Text(79, 'a') + "b"));
  EXPECT_EQ(b.pool[2], "");
  EXPECT_EQ(b.text_last, 1);
}

TEST_F(EditorFlow, InsertModeShiftsTheRowAndIsRefusedAtColumn80InModeA) {
  b.edit_mode = "A";
  b.pool[1] = "abc";
  b.pool[2] = Text(80, 'x');
  b.text_last = 2;
  keys.key(scan::kIns);
  keys.check([&] {
    EXPECT_EQ(pf.display.cursor_shape_start(), 3);
    EXPECT_EQ(pf.display.cursor_shape_end(), 7);
  });
  keys.type("X");
  keys.check([&] { EXPECT_EQ(row(3), "Xabc"); });
  keys.key(scan::kDown);  // a command key ends the temporary insert
  keys.check([&] { EXPECT_EQ(pf.display.cursor_shape_start(), 6); });
  keys.key(scan::kIns);
  keys.type("Y");
  run();
  EXPECT_EQ(row(4), Text(80, 'x'));
  EXPECT_EQ(b.pool[2], Text(80, 'x'));
  ASSERT_EQ(tones().size(), 1u);
  EXPECT_EQ(tones()[0].frequency, 660);
  EXPECT_EQ(b.pool[1], seg(3, "Xabc"));
}

TEST_F(EditorFlow, OverstrikeInModeAWarnsNearTheMargin) {
  b.edit_mode = "A";
  b.right_margin = 30;
  b.pool[1] = Text(21, '.');
  keys.key(scan::kEnd);
  keys.type("123456789");
  keys.check([&] { EXPECT_EQ(cursor_col(), 31); });
  keys.key(scan::kDown);
  keys.key(scan::kEnd);
  keys.type(Text(80, 'z'));
  run();
  std::vector<int> freq;
  for (const auto& t : tones()) freq.push_back(t.frequency);
  EXPECT_EQ(freq, (std::vector<int>{400, 550, 400, 550}));
  EXPECT_EQ(pf.sound.bells(), 1);  // typing at column 80 beeps, the cursor stays
  EXPECT_EQ(row(4), Text(80, 'z'));
}

TEST_F(EditorFlow, DownAtTheBottomScrollsThePage) {
  set_lines(1, 30);
  for (int i = 0; i < 19; ++i) keys.key(scan::kDown);
  keys.check([&] {
    EXPECT_EQ(cursor_row(), 22);
    EXPECT_EQ(row(3), "line 1");
  });
  keys.key(scan::kDown);
  keys.check([&] {
    EXPECT_EQ(cursor_row(), 22);
    EXPECT_EQ(row(3), "line 2");
    EXPECT_EQ(row(21), "line 20");
    EXPECT_EQ(row(22), "line 21");
    EXPECT_EQ(row(1).substr(44, 12), "Page 1 of 2 ");
    EXPECT_EQ(row(1).substr(62, 10), "L 21   C 1");
  });
  // Up at the top row scrolls back; at the first line it beeps.
  for (int i = 0; i < 19; ++i) keys.key(scan::kUp);
  keys.key(scan::kUp);
  keys.check([&] {
    EXPECT_EQ(row(3), "line 1");
    EXPECT_EQ(row(4), "line 2");
    EXPECT_EQ(row(22), "line 20");
    EXPECT_EQ(pf.sound.bells(), 0);
  });
  keys.key(scan::kUp);
  run();
  EXPECT_EQ(pf.sound.bells(), 1);
  EXPECT_EQ(b.edit_top, 1);
}

TEST_F(EditorFlow, TheLineBoundStopsTheCursorAndPaging) {
  set_lines(481, 500);
  b.edit_top = 481;
  keys.key(scan::kHome);  // from row 3, column 1 to row 22
  keys.check([&] { EXPECT_EQ(row(1).substr(62, 10), "L 500   C "); });
  keys.key(scan::kDown);
  keys.key(scan::kPgDn);
  keys.check([&] {
    EXPECT_EQ(pf.sound.bells(), 2);
    EXPECT_EQ(row(22), "line 500");
  });
  keys.type("x");
  keys.key(scan::kEnd);
  // Up to the margin; the next character would wrap into a line past the bound.
  const Text typed = Text(60, 'y') + " " + Text(11, 'y');
  keys.type(typed);
  keys.type("z");
  run();
  EXPECT_EQ(pf.sound.bells(), 3);
  EXPECT_EQ(b.edit_top, 481);
  EXPECT_EQ(b.text_last, 500);
  EXPECT_EQ(b.pool[500], seg(3, "xine 500" + typed));
  EXPECT_TRUE(b.pool[501].empty());
}

TEST_F(EditorFlow, PageKeysMoveByTwentyLines) {
  set_lines(1, 30);
  keys.key(scan::kPgDn);
  keys.check([&] {
    EXPECT_EQ(row(3), "line 21");
    EXPECT_EQ(row(12), "line 30");
    EXPECT_EQ(row(13), "");
    EXPECT_EQ(row(1).substr(44, 12), "Page 2 of 2 ");
  });
  keys.key(scan::kPgUp);
  keys.key(scan::kPgUp);
  run();
  EXPECT_EQ(row(3), "line 1");
  EXPECT_EQ(pf.sound.bells(), 1);
  EXPECT_EQ(b.edit_top, 1);
}

TEST_F(EditorFlow, StoreRowBuildsTheExactSegmentedLine) {
  b.pool[1] = seg(3, "ab") + more(112, "cd") + more(3, "ef");
  keys.type("X");
  keys.key(scan::kRight);
  keys.type("Y");  // the attribute follows the text under the cursor: 112
  keys.key(scan::kEnd);
  keys.key(scan::kRight);
  keys.type("Z");
  run();
  EXPECT_EQ(b.pool[1], seg(3, "Xb") + more(112, "Yd") + more(3, "ef ") + more(112, "Z"));
  EXPECT_EQ(pf.display.attr_at(3, 3), 112);
  EXPECT_EQ(pf.display.attr_at(3, 8), 112);
}

TEST_F(EditorFlow, DelPullsTheRowLeft) {
  b.pool[1] = seg(3, "abc") + more(112, "de");
  keys.key(scan::kRight);
  keys.key(scan::kDel);
  run();
  EXPECT_EQ(b.pool[1], seg(3, "ac") + more(112, "de"));
  EXPECT_EQ(pf.display.char_at(3, 80), 0);
}

TEST_F(EditorFlow, CursorKeys) {
  set_lines(1, 3);
  b.left_margin = 5;
  keys.push_modifiers({.known = true});  // characters 10 and 11 without Ctrl: line down and up
  struct Case {
    Text key;
    int row, col;
  };
  const std::vector<Case> cases = {
      {chr(9), 3, 10},
      {chr(9), 3, 20},
      {platform::ext_key(scan::kShiftTab), 3, 10},
      {platform::ext_key(scan::kShiftTab), 3, 1},
      {platform::ext_key(scan::kLeft), 3, 1},
      {chr(13), 4, 5},
      {chr(8), 4, 4},
      {platform::ext_key(scan::kHome), 3, 1},
      {platform::ext_key(scan::kHome), 22, 1},
      {platform::ext_key(scan::kLeft), 21, 80},
      {platform::ext_key(scan::kRight), 22, 1},
      {chr(11), 21, 1},
      {chr(10), 22, 1},
  };
  for (const auto& c : cases) {
    keys.push(c.key);
    keys.check([&, c] {
      EXPECT_EQ(cursor_row(), c.row) << "key " << byte_at(c.key, 1) << "," << byte_at(c.key, 2);
      EXPECT_EQ(cursor_col(), c.col) << "key " << byte_at(c.key, 1) << "," << byte_at(c.key, 2);
    });
  }
  keys.key(scan::kF1);  // no command
  run();
  EXPECT_EQ(pf.sound.bells(), 2);  // Left on the first line, and F1
  EXPECT_EQ(b.text_last, 20);
}

TEST_F(EditorFlow, TheCursorDoesNotRestOnProtectedCells) {
  b.pool[1] = seg(3, "ab") + more(120, "PP") + more(3, "cd");
  keys.key(scan::kRight);
  keys.key(scan::kRight);
  keys.check([&] { EXPECT_EQ(cursor_col(), 5); });
  run();
}

TEST_F(EditorFlow, MemoryWarningAfterAStore) {
  struct Case {
    long free;
    bool warning;
    std::vector<int> tones;
    int bells;
  };
  for (const Case& c : std::vector<Case>{{4000, false, {}, 0},
                                         {3500, true, {}, 0},
                                         {2500, true, {250}, 0},
                                         {1500, true, {250}, 1}}) {
    EditorHarness f;
    f.pf.memory.set_free_bytes(c.free);
    f.keys.type("a");
    f.keys.key(scan::kDown);
    f.keys.check([&] {
      EXPECT_EQ(
          f.row(25),
          c.warning ? "ATTENTION: Only " + std::to_string(c.free) + " bytes of memory left." : "");
    });
    f.run();
    std::vector<int> freq;
    for (const auto& t : f.tones()) freq.push_back(t.frequency);
    EXPECT_EQ(freq, c.tones) << c.free;
    EXPECT_EQ(f.pf.sound.bells(), c.bells) << c.free;
  }
}

TEST_F(EditorFlow, HelpLinesShowWhileCtrlOrAltIsHeld) {
  const Modifiers none{.known = true};
  keys.push_modifiers(none);
  keys.pause();
  keys.push_modifiers({.known = true, .ctrl = true});
  keys.pause();
  keys.check([&] {
    EXPECT_EQ(row(24), "Ctrl: first help line");
    EXPECT_EQ(row(25), "Ctrl: second help line");
    EXPECT_EQ(cursor_row(), 3);
  });
  keys.push_modifiers(none);
  keys.pause();
  keys.check([&] {
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(row(25), "");
  });
  keys.push_modifiers({.known = true, .alt = true});
  keys.pause();
  keys.check([&] {
    EXPECT_EQ(row(24), "Alt: first help line");
    EXPECT_EQ(row(25).substr(0, 8), "Alt keys");
    EXPECT_EQ(pf.display.char_at(25, 20), 'A');
    EXPECT_EQ(pf.display.char_at(25, 25), 'B');
    EXPECT_EQ(pf.display.char_at(25, 75), 'L');
  });
  // A key typed while Alt is held is an Alt command, not text; the help stays.
  keys.type("q");
  keys.check([&] { EXPECT_EQ(row(24), "Alt: first help line"); });
  keys.push_modifiers(none);
  keys.type("q");  // the help goes at the next key without the modifier, which is then typed
  keys.check([&] {
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(row(3), "q");
  });
  // Shift or Caps Lock alone shows the mode letter in capitals.
  keys.push_modifiers({.known = true, .caps_lock = true});
  keys.pause();
  keys.check([&] { EXPECT_EQ(pf.display.char_at(1, 80), 'W'); });
  keys.push_modifiers({.known = true, .shift = true, .caps_lock = true});
  keys.pause();
  keys.check([&] { EXPECT_EQ(pf.display.char_at(1, 80), 'w'); });
  run();
  ASSERT_EQ(tones().size(), 1u);
  EXPECT_EQ(tones()[0], (Sound::Event{500, 0.5}));
}

TEST_F(EditorFlow, HelpLinesByKeyWhereModifiersAreNotReported) {
  keys.key(kF2);
  keys.check([&] {
    EXPECT_EQ(row(24), "Ctrl: first help line");
    EXPECT_EQ(row(25), "Ctrl: second help line");
  });
  keys.pause();  // a wake without a key leaves them
  keys.check([&] { EXPECT_EQ(row(24), "Ctrl: first help line"); });
  keys.type("a");
  keys.check([&] {
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(row(3), "a");
  });
  keys.key(kF3);
  keys.check([&] {
    EXPECT_EQ(row(24), "Alt: first help line");
    EXPECT_EQ(pf.display.char_at(25, 20), 'A');
  });
  keys.key(kF3);  // again: hidden
  keys.check([&] { EXPECT_EQ(row(24), ""); });
  // A Ctrl key shows the Ctrl help as if Ctrl were held; it stays through further Ctrl keys.
  keys.push(chr(17));
  keys.check([&] { EXPECT_EQ(row(24), "Ctrl: first help line"); });
  keys.key(scan::kCtrlHome);
  keys.key(16);  // Alt-Q
  keys.check([&] { EXPECT_EQ(row(24), "Alt: first help line"); });
  keys.key(scan::kDown);
  keys.check([&] {
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(cursor_row(), 4);
  });
  run();
  std::vector<int> freq;
  for (const auto& t : tones()) freq.push_back(t.frequency);
  EXPECT_EQ(freq, (std::vector<int>{400, 400, 500}));
  EXPECT_EQ(b.pool[1], seg(3, "a"));
}

TEST_F(EditorFlow, UnknownCtrlAndAltKeysGiveTheirTones) {
  keys.push_modifiers({.known = true, .ctrl = true});
  keys.push(chr(17));       // Ctrl-Q
  keys.key(scan::kCtrlF1);  // Ctrl-F1
  keys.push(chr(27));       // Esc under Ctrl leaves the editor
  ed.edit();
  keys.push_modifiers({.known = true, .alt = true});
  keys.push(chr('x'));
  keys.key(scan::kAltF1);
  keys.push_modifiers({});
  run();
  std::vector<Sound::Event> want = {{400, 0.5}, {400, 0.5}, {500, 0.5}, {500, 0.5}};
  EXPECT_EQ(tones(), want);
  EXPECT_EQ(row(3), "");
}

TEST_F(EditorFlow, EscStoresTheRowAndLeavesTheCursorOff) {
  keys.type("hi");
  keys.push_modifiers({.known = true, .ctrl = true});
  keys.pause();
  keys.push_modifiers({.known = true});
  run();
  EXPECT_EQ(b.pool[1], seg(3, "hi"));
  EXPECT_EQ(b.editor_state, 2);
  EXPECT_FALSE(pf.display.cursor_visible());
}

}  // namespace
}  // namespace zarn::editor::test

namespace zarn::editor::test {
namespace {

// The review of a thought shows pages in the editor's layout without running the editor; the rows
// it does not own (the conversing line on row 23) stay as they are.
TEST_F(EditorFlow, ReviewShowsAPageWithoutTheKeyLoop) {
  set_lines(1, 45);
  b.edit_top = 21;
  screen::print_at(pf.display, "conversing line", 23, 1, 7);
  ed.mode_text = "<REVIEW>";
  ed.show_header();
  ed.show_page();
  EXPECT_EQ(row(1).substr(0, 13), "Mode:<REVIEW>");
  EXPECT_EQ(row(1).substr(44), "Page 2 of 3");
  EXPECT_EQ(row(3), "line 21");
  EXPECT_EQ(row(22), "line 40");
  EXPECT_EQ(row(23), "conversing line");
  EXPECT_EQ(pf.display.attr_at(23, 1), 7);
  EXPECT_EQ(b.text_last, 45);
}

}  // namespace
}  // namespace zarn::editor::test

namespace zarn::editor::test {
namespace {

// Insert in mode "W" breaks a full row at the cursor and types there; text right of the margin
// is moved to the new line instead of being pushed out of column 80.
TEST_F(EditorFlow, InsertInModeWBreaksTheRowInsteadOfLosingText) {
  b.right_margin = 60;
  b.pool[1] = "abc" + Text(56, ' ') + "m" + Text(19, ' ') + "Z";  // margin cell 60 holds "m"
  b.pool[2] = "short" + Text(74, ' ') + "E";                      // only column 80 holds text
  b.text_last = 2;
  keys.key(scan::kRight);
  keys.key(scan::kIns);
  keys.type("X");
  keys.key(scan::kDown);  // the line broken off
  keys.key(scan::kDown);
  keys.key(scan::kIns);
  keys.type("Y");
  run();
  EXPECT_EQ(b.pool[1], seg(3, "aX"));
  EXPECT_EQ(b.pool[2], seg(3, "bc" + Text(56, ' ') + "m" + Text(19, ' ') + "Z"));
  EXPECT_EQ(b.pool[3], seg(3, "shY"));
  EXPECT_EQ(b.pool[4], seg(3, "ort" + Text(74, ' ') + "E"));
  EXPECT_EQ(b.text_last, 4);
}

}  // namespace
}  // namespace zarn::editor::test

namespace zarn::editor::test {
namespace {

// Cells broken off a row start at the left margin of the new row, or further left when they
// would not fit there: nothing falls off column 80.
TEST_F(EditorFlow, BrokenOffCellsAreNeverCutAtColumn80) {
  b.left_margin = 30;
  b.pool[1] = Text(80, 'q');
  for (int i = 0; i < 4; ++i) keys.key(scan::kRight);
  keys.key(scan::kIns);
  keys.type("X");
  run();
  EXPECT_EQ(b.pool[1], seg(3, "qqqqX"));
  EXPECT_EQ(row(4), Text(4, ' ') + Text(76, 'q'));
}

}  // namespace
}  // namespace zarn::editor::test
